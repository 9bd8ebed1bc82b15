// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a large best-time file costs the program.
#include "best_time_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stats.h"
#include "support/best_time_bytes.h"
#include "support/files.h"
#include "support/x_session.h"

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

// Times the program's start and close against best-time files of different size and shape. Each
// table entry pairs a row label with a function that writes one file; the measuring loop writes
// that file, launches the program, waits for its window, asks it to close and collects start-up
// time, closing time and peak memory. The samples of a case are then reduced to printed rows. The
// small file has to stay first in the table, because the later cases subtract its median start-up
// from their own.
struct FileCase {
    const char* name;
    void (*make)(const fs::path& file);
};

const FileCase kFiles[] = {
    {"small", [](const fs::path& file) { WriteBytes(file, SavedFile(231, 250)); }},
    {"5 MB line", [](const fs::path& file) {
         // The value 231 sits between two runs of 2,500,000 spaces, which makes a single line of
         // just over 5 MB.
         WriteBytes(file, kSectionLine + kVisualKeyBytes + "=" + std::string(2500000, ' ') + "231" +
                              std::string(2500000, ' ') + "\r\n" + kSoundKeyBytes + "=250\r\n");
     }},
    {"100,000 keys", [](const fs::path& file) {
         std::string bytes = SavedFile(231, 250);
         for (int key = 0; key < 100000; ++key) bytes += "k" + std::to_string(key) + "=1\r\n";
         WriteBytes(file, bytes);
     }},
    {"1 GiB sparse", [](const fs::path& file) {
         WriteBytes(file, "; moje\r\n");
         // Growing the file by its size alone writes no data for the gap, which reads back as zero
         // bytes.
         fs::resize_file(file, uintmax_t{1} << 30);
         // Append mode keeps the gap, where a plain open would truncate it; the leading line break
         // ends the run of zeros, so the saved text starts on a line of its own.
         std::ofstream(file, std::ios::binary | std::ios::app) << "\r\n" + SavedFile(231, 250);
     }},
};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void MeasureBestTimeFiles(const XServer& x, const fs::path& home, int runs)
{
    Desktop desktop(x);
    const fs::path file = home / "data" / "trovak" / "Vezizev.hsr";
    double smallStartup = 0;
    for (const FileCase& c : kFiles) {
        std::vector<double> startup, close, peak;
        for (int run = 0; run < runs; ++run) {
            fs::remove(file);
            c.make(file);  // made anew for each run, so that no run finds it in the page cache of the last one's save
            const auto start = std::chrono::steady_clock::now();
            Program program(x, {TROVAK_EXECUTABLE},
                            {"XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + (home / "run").string()});
            const auto window = desktop.FindWindow("Dorur edederuv", std::chrono::seconds(30));
            // A run without a window adds no sample, and one that fails to exit cleanly keeps only
            // its start-up, so the three lists can differ in length.
            if (!window) continue;
            startup.push_back(MillisecondsSince(start));
            const auto asked = std::chrono::steady_clock::now();
            desktop.RequestClose(*window);
            const auto status = program.WaitForExit(std::chrono::seconds(60));
            if (!status || status->code != 0) continue;
            close.push_back(MillisecondsSince(asked));
            peak.push_back(static_cast<double>(status->peakMemoryKb) / 1024.0);
        }
        const std::string p = std::string("file: ") + c.name;
        const Stats started = Summarise(startup);
        Row((p + ": start-up to window").c_str(), "ms", started);
        // The function pointer identifies the first case. With a small median of 40 ms, a case at
        // 65 ms prints 25.000 as added.
        if (c.make == kFiles[0].make) smallStartup = started.median;
        else std::printf("| %-34s | %-5s | %4zu | %9.3f | %9s | %8s | %9s |\n", (p + ": start-up added").c_str(), "ms",
                         started.n, started.median - smallStartup, "", "", "");
        Row((p + ": close to exit (saves)").c_str(), "ms", Summarise(close));
        Row((p + ": peak memory").c_str(), "MB", Summarise(peak));
        std::fflush(stdout);
    }
    fs::remove(file);
}
