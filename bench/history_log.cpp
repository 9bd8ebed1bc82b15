// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// What a long trial log costs the program.
#include "history_log.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stats.h"
#include "store/trial_log.h"
#include "support/program_under_test.h"
#include "support/x_session.h"
#include "window/layout.h"

namespace fs = std::filesystem;

namespace {

// The labels and the header spell this count out as 100,000, so a change here has to be made there
// too.
constexpr int kSeries = 100000;

// Five trials a series, visual and sound by turns, a series an hour.
void WriteLog(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << kTrialLogHeader << "\r\n";
    for (int series = 1; series <= kSeries; ++series) {
        const long long hour = series;
        char time[32];
        // The day stays within 1 to 28, so the date is valid in every month. Series 1000 gives
        // 2016-02-14T16:00:00+01:00. The times do not rise throughout: at series 672 the day
        // returns to 1 while the month is still 01.
        std::snprintf(time, sizeof time, "2016-%02lld-%02lldT%02lld:00:00+01:00", hour / 720 % 12 + 1,
                      hour / 24 % 28 + 1, hour % 24);
        for (int trial = 1; trial <= 5; ++trial) {
            const bool visual = series % 2 == 1;
            // Times run from 180 to 339: series 1, trial 1 gives 180 + 20 = 200. Only sound
            // trials, the even series, name an audio backend.
            out << TrialLogLine({time, visual, series, trial, 180 + (series * 7 + trial * 13) % 160, false,
                                 std::nullopt, "x11", visual ? "" : "pipewire"})
                << "\r\n";
        }
    }
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The kernel's high-water mark of resident memory, given in kB. The process must still be running:
// once it has ended the field is gone and the result is 0.
double PeakMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string key; status >> key;) {
        if (key != "VmHWM:") continue;
        double kb = 0;
        status >> kb;
        return kb / 1024.0;
    }
    return 0;
}

}  // namespace

// Two passes, without the log and then with it, each run in a new process. A run whose window
// never appears adds no sample, so the counts printed can be below `runs`.
void MeasureHistory(const XServer& x, const fs::path& home, int runs)
{
    Desktop desktop(x);
    const fs::path log = home / "data" / "trovak" / kTrialLogFile;
    std::vector<double> startupWithout, startupWith, opened, peak;
    for (const bool logged : {false, true}) {
        fs::remove(log);
        if (logged) WriteLog(log);
        for (int run = 0; run < runs; ++run) {
            // Taken before the process is launched, so that the launch counts as start-up.
            const auto start = std::chrono::steady_clock::now();
            Program program(x, {TROVAK_EXECUTABLE},
                            {"XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + (home / "run").string()});
            const auto window = desktop.FindWindow("Dorur edederuv", std::chrono::seconds(30));
            if (!window) continue;
            (logged ? startupWith : startupWithout).push_back(MillisecondsSince(start));
            if (logged) {
                // Painted: its panel's text is there to be clicked.
                WaitUntil([&] {
                    const auto& p = layout::kPanel1;
                    const auto pixels = desktop.Grab(*window, p.left, p.top, p.width, p.height);
                    return std::count_if(pixels.begin(), pixels.end(), IsDark) > 50;
                }, std::chrono::seconds(10));
                // The wait above may time out, and the click is made all the same.
                const auto clicked = std::chrono::steady_clock::now();
                desktop.ClickAt(desktop.RootX(*window) + layout::kHistory.x, desktop.RootY(*window) + layout::kHistory.y);
                const auto history = desktop.FindWindow("História", std::chrono::seconds(30));
                const auto& list = layout::history::kSeries;
                const bool shown = history && WaitUntil([&] {
                    // A strip 40 pixels high, 30 below the list's top: the window's title alone
                    // does not count as shown, its contents must be drawn.
                    const auto pixels = desktop.Grab(*history, list.left, list.top + 30, list.width, 40);
                    return std::count_if(pixels.begin(), pixels.end(), IsDark) > 100;
                }, std::chrono::seconds(30), std::chrono::milliseconds(1));
                if (shown) {
                    opened.push_back(MillisecondsSince(clicked));
                    // Read while the list is still on screen and the program alive.
                    peak.push_back(PeakMegabytes(program.Pid()));
                }
                // Closed even when the list was never drawn, so that the main window is asked to
                // close only after this one has gone or 10 s have passed.
                if (history) {
                    desktop.Focus(*history);
                    desktop.PressKey(XK_Escape);
                    WaitUntil([&] { return desktop.WindowsTitled("História").empty(); }, std::chrono::seconds(10));
                }
            }
            desktop.RequestClose(*window);
            program.WaitForExit(std::chrono::seconds(30));
        }
    }
    fs::remove(log);
    const Stats without = Summarise(startupWithout), with = Summarise(startupWith);
    Row("history: start-up to window, no log", "ms", without);
    Row("history: start-up, 100,000 series", "ms", with);
    // The difference of the two medians: 250 ms with the log and 200 ms without print 50.000. It
    // has no spread of its own, so the last columns stay blank.
    std::printf("| %-34s | %-5s | %4zu | %9.3f | %9s | %8s | %9s |\n", "history: start-up added", "ms", with.n,
                with.median - without.median, "", "", "");
    Row("history: click to window shown", "ms", Summarise(opened));
    Row("history: peak memory, shown", "MB", Summarise(peak));
    std::fflush(stdout);
}
