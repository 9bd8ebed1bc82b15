// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// How exactly the program measures a reaction, end to end: its own X server,
// its own sound server, real key presses, and the program's real timer.
//   trovak_bench [--trials-per-mode N] [--smoke] [--server pulseaudio|pipewire]
//                [--stack xvfb|xwayland|wayland|mutter|mutter-xwayland|kwin|kwin-xwayland]... [--files]
//                [--condition TEXT]   (the conditions whose names hold TEXT)
//                [--conditions-only]  (no server idle, start-up, best-time files or trial log after them)
// BENCH_VERBOSE=1 prints every trial; BENCH_KEEP_TIMELINE=FILE keeps the last desktop's weston timeline.
// Prints a table of median, mean, SD and max for each figure, for the kernel
// timer and, side by side, for a plain QTimer, idle and with the other core busy;
// and the visual trials on desktops, weston, GNOME's mutter and KDE's KWin, through Xwayland and natively.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "best_time_files.h"
#include "history_log.h"
#include "session.h"
#include "stats.h"
#include "support/child_process.h"
#include "support/sound_server.h"
#include "support/temp_directory.h"
#include "support/nested_desktop.h"
#include "support/weston.h"
#include "support/x_session.h"
#include "mutter_trace.h"
#include "timeline.h"
#include "window/layout.h"

#include <X11/keysym.h>

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

struct Trial {
    double ticks, trueDelay, error, onset, rate, cpu, paint, key, recorderDelay, pressWindow;
    double timerStarted, seen, share;  // CLOCK_MONOTONIC ms, and the program's share in ms
    int panelGone;
    double cpuProgram, cpuXServer, cpuWeston;  // ms of CPU in the 180 ms around the timer's start; -1: none
    double stampToCounted;  // ticks counted less the tick nearest the true press
    // The compositor's report on the word's commit: to its presentation, ms
    // beyond the wait's own length, whether it missed the frame it aimed at (-1: none aimed at).
    double commitToPresented = -1, beyondTheWait = -1;
    int missedItsFrame = -1;
    // From the compositor's account of its frames, on a desktop: weston's timeline, mutter's trace.
    double toCommit = 0, commitToFrame = 0, commitToPosted = 0;
    bool framed = false, inNextRepaint = false;
};

struct SessionResult {
    std::map<std::string, std::vector<Trial>> trials;  // "visual", "sound"
    double idleCpuPercent = 0;
    long idleSwitches = 0;
    int lost = 0;
};

// The null sink renders in blocks of up to 2 s while nobody asks for less, and takes up the
// recorder's 1 ms only when the block under way ends. A stream opened before that would not
// start until then (a sound card's sink starts it at once), so the session waits for the
// recorder's first samples and a little of the steady flow after them.
void WaitForSteadyMonitor(int fd)
{
    char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < until) {
        if (poll(&ready, 1, 10) > 0 && read(fd, buffer, sizeof buffer) <= 0) return;
    }
}

// Where a session runs: the program's display and what the bench watches there.
struct Place {
    std::vector<std::string> environment;
    std::vector<std::string> animation;  // where one other client animates; empty: none
};

SessionResult RunSessionProcess(const Place& place, const SoundServer* sound, const fs::path& home, bool qtTimer,
                                int series, bool loaded)
{
    // Another client that draws every frame, as a clock or a video does.
    std::unique_ptr<ChildProcess> animation;
    if (!place.animation.empty()) {
        ChildOptions animationOptions;
        animationOptions.environment = place.animation;
        animationOptions.quiet = true;
        animation = std::make_unique<ChildProcess>(std::vector<std::string>{"weston-simple-shm"}, animationOptions);
    }
    int monitor[2] = {-1, -1};
    std::unique_ptr<ChildProcess> recorder;
    // On PipeWire the session captures the sink's monitor itself, on the graph's clock.
    const bool parec = sound && sound->Kind() == SoundServerKind::PulseAudio;
    if (parec) {
        if (pipe(monitor) != 0) throw std::runtime_error("pipe");
        ChildOptions recorderOptions;
        recorderOptions.environment = {sound->PulseServer(), "HOME=" + sound->Directory().string()};
        recorderOptions.stdoutFd = monitor[1];
        recorderOptions.quiet = true;
        recorder = std::make_unique<ChildProcess>(
            std::vector<std::string>{"parec", "-d", "trovak_test.monitor", "--raw", "--format=s16le", "--rate=48000",
                                     "--channels=1", "--latency-msec=1"},
            recorderOptions);
        close(monitor[1]);
        WaitForSteadyMonitor(monitor[0]);
    }

    std::unique_ptr<ChildProcess> load;
    if (loaded) load = std::make_unique<ChildProcess>(std::vector<std::string>{"sh", "-c", "while :; do :; done"});

    const fs::path out = home / "session.txt";
    ChildOptions options;
    options.environment = {"XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + (home / "run").string()};
    for (const std::string& variable : place.environment) options.environment.push_back(variable);
    if (sound) {
        options.environment.push_back(parec ? "BENCH_MONITOR_FD=" + std::to_string(monitor[0]) : "BENCH_PIPEWIRE_MONITOR=1");
        for (const std::string& variable : sound->ClientEnvironment()) options.environment.push_back(variable);
    }
    options.stdoutPath = out.string();
    {
        ChildProcess session({"/proc/self/exe", "--session", qtTimer ? "qt" : "timerfd", std::to_string(series)},
                             options);
        session.WaitForExit(std::chrono::minutes(30));
    }
    if (parec) close(monitor[0]);
    load.reset();

    SessionResult result;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "%s\n", line.c_str());
        if (kind == "trial") {
            std::string mode;
            Trial t{};
            words >> mode >> t.ticks >> t.trueDelay >> t.error >> t.onset >> t.rate >> t.cpu >> t.paint >> t.key >>
                t.recorderDelay >> t.pressWindow >> t.timerStarted >> t.seen >> t.share >> t.panelGone >> t.cpuProgram >>
                t.cpuXServer >> t.cpuWeston >> t.stampToCounted >> t.commitToPresented >> t.beyondTheWait >> t.missedItsFrame;
            result.trials[mode].push_back(t);
        } else if (kind == "cpu_idle") {
            words >> result.idleCpuPercent >> result.idleSwitches;
        } else if (kind == "lost") {
            ++result.lost;
        }
    }
    return result;
}

struct Startup {
    std::vector<double> mappedMs;
    std::vector<double> peakMb;
};

Startup MeasureStartup(const XServer& x, const fs::path& home, int runs)
{
    Startup s;
    Desktop desktop(x);
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Program program(x, {TROVAK_EXECUTABLE},
                        {"XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + (home / "run").string()});
        const auto window = desktop.FindWindow("Dorur edederuv", std::chrono::seconds(10));
        if (!window) continue;
        s.mappedMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::ifstream status("/proc/" + std::to_string(program.Pid()) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kb = 0;
                status >> kb;
                s.peakMb.push_back(kb / 1024.0);
                break;
            }
        }
        desktop.RequestClose(*window);
        program.WaitForExit(std::chrono::seconds(10));
    }
    return s;
}

// Context switches of every thread of the sound server's processes so far.
long ServerSwitches(const SoundServer& sound)
{
    long total = 0;
    for (const pid_t pid : sound.ServerPids()) {
        const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
        std::error_code missing;
        for (const auto& task : fs::directory_iterator(tasks, missing)) {
            std::ifstream status(task.path() / "status");
            std::string key;
            long count = 0;
            while (status >> key) {
                if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                    status >> count;
                    total += count;
                }
            }
        }
    }
    return total;
}

double ServerSwitchesPerSecond(const SoundServer& sound, std::chrono::seconds over)
{
    const long before = ServerSwitches(sound);
    std::this_thread::sleep_for(over);
    return static_cast<double>(ServerSwitches(sound) - before) / static_cast<double>(over.count());
}

// What the program costs the sound server while it sits in Ready: the server
// alone, then with the program open, once its stream has rested and the sink
// may have suspended: 13 s after it opened (its stream opens at rest), and
// again after a sound trial, 7 s after the tone (the stream rests 5 s after it).
struct ServerIdle {
    double without, with, afterTone;
    std::string sinkWith, sinkAfterTone;
};

ServerIdle MeasureServerIdle(const XServer& x, const SoundServer& sound, const fs::path& home)
{
    ServerIdle idle{};
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idle.without = ServerSwitchesPerSecond(sound, std::chrono::seconds(5));
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + (home / "data").string(),
                                            "XDG_RUNTIME_DIR=" + (home / "run").string()};
    for (const std::string& variable : sound.ClientEnvironment()) environment.push_back(variable);
    Program program(x, {TROVAK_EXECUTABLE}, environment);
    Desktop desktop(x);
    const auto window = desktop.FindWindow("Dorur edederuv", std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(13));
    idle.with = ServerSwitchesPerSecond(sound, std::chrono::seconds(5));
    idle.sinkWith = sound.SinkState();
    if (!window) return idle;

    // A sound trial, as a person takes it; with no window manager the window is where it asked to be.
    const auto click = [&](layout::Point at) {
        desktop.ClickAt(layout::kFormPosition.x + at.x, layout::kFormPosition.y + at.y);
    };
    click(layout::kSoundTest);
    click(layout::kTestuj);
    const auto clicked = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(clicked + std::chrono::milliseconds(3300));  // the first wait is 3 s
    const std::string duringTone = sound.SinkState();
    desktop.PressKey(XK_space);
    for (int box = 0; box < 2; ++box) {
        if (const auto shown = desktop.FindWindow("Trovak", std::chrono::seconds(3))) {
            desktop.Focus(*shown);
            desktop.PressKey(XK_Return);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    std::this_thread::sleep_until(clicked + std::chrono::seconds(10));
    idle.afterTone = ServerSwitchesPerSecond(sound, std::chrono::seconds(5));
    idle.sinkAfterTone = duringTone + ", then " + sound.SinkState();
    desktop.RequestClose(*window);
    program.WaitForExit(std::chrono::seconds(10));
    return idle;
}

std::vector<double> Column(const std::vector<Trial>& trials, double Trial::*field)
{
    std::vector<double> v;
    for (const auto& t : trials) v.push_back(t.*field);
    return v;
}

// Without the trials that have no such figure.
std::vector<double> Known(std::vector<double> v)
{
    std::erase_if(v, [](double x) { return x < 0; });
    return v;
}

// How many of the trials had it: the count in the median column.
void Count(const char* figure, long count, size_t of)
{
    std::printf("| %-34s | %-5s | %4zu | %9ld | %9s | %8s | %9s |\n", figure, "of n", of, count, "", "", "");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--session") == 0) {
        SessionOptions options;
        options.qtTimer = std::strcmp(argv[2], "qt") == 0;
        options.seriesPerMode = std::atoi(argv[3]);
        return RunSession(options);
    }
    int series = 6;  // 30 trials per mode
    bool smoke = false;
    std::string onlyServer;  // "pulseaudio" or "pipewire": that server's conditions alone
    std::set<std::string> onlyStacks;  // xvfb, xwayland, wayland, mutter, mutter-xwayland, kwin, kwin-xwayland: those alone
    bool onlyFiles = false;  // what large best-time files cost, alone
    bool onlyConditions = false;  // no measures after the conditions: script/bench --against runs those once
    std::string onlyNamed;   // the conditions whose names hold this
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) smoke = true, series = 1;
        if (std::strcmp(argv[i], "--trials-per-mode") == 0 && i + 1 < argc) series = std::max(1, std::atoi(argv[++i]) / 5);
        if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc) onlyServer = argv[++i];
        if (std::strcmp(argv[i], "--stack") == 0 && i + 1 < argc) onlyStacks.insert(argv[++i]);
        if (std::strcmp(argv[i], "--files") == 0) onlyFiles = true;
        if (std::strcmp(argv[i], "--condition") == 0 && i + 1 < argc) onlyNamed = argv[++i];
        if (std::strcmp(argv[i], "--conditions-only") == 0) onlyConditions = true;
    }

    const TempDirectory temporary("trovak-bench");
    const fs::path& home = temporary.Path();
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    XServer x;
    SoundServer pulseAudio(SoundServerKind::PulseAudio);
    SoundServer pipeWire(SoundServerKind::PipeWire);

    // The stack: the program on the bench's Xvfb, or on a desktop of its own
    // inside a second Xvfb (weston at 60 Hz, GNOME's mutter or KDE's KWin),
    // through Xwayland or natively.
    enum class Compositor { Bare, Weston, Mutter, KWin };
    struct Condition {
        const char* name;
        bool qtTimer;
        bool loaded;
        const SoundServer* sound;  // null: visual trials alone
        Compositor compositor = Compositor::Bare;
        bool xwayland = false;
        const char* stack = "xvfb";  // as --stack names it
        bool busy = false;        // one other client animates on the output
        bool plainWait = false;   // the wait ends after its own length, not on a frame
    };
    std::vector<Condition> conditions = {
        {"kernel timer, idle", false, false, &pulseAudio},
        {"PipeWire: kernel timer, idle", false, false, &pipeWire},
        {"weston + Xwayland: kernel timer, idle", false, false, nullptr, Compositor::Weston, true, "xwayland"},
        {"weston, Wayland: kernel timer, idle", false, false, nullptr, Compositor::Weston, false, "wayland"},
        {"weston, Wayland: plain wait, idle", false, false, nullptr, Compositor::Weston, false, "wayland", false, true},
        {"weston, Wayland: busy", false, false, nullptr, Compositor::Weston, false, "wayland", true},
        {"weston, Wayland: plain wait, busy", false, false, nullptr, Compositor::Weston, false, "wayland", true, true},
        {"mutter + Xwayland: kernel timer, idle", false, false, nullptr, Compositor::Mutter, true, "mutter-xwayland"},
        {"mutter, Wayland: kernel timer, idle", false, false, nullptr, Compositor::Mutter, false, "mutter"},
        {"mutter, Wayland: plain wait, idle", false, false, nullptr, Compositor::Mutter, false, "mutter", false, true},
        {"mutter, Wayland: busy", false, false, nullptr, Compositor::Mutter, false, "mutter", true},
        {"mutter, Wayland: plain wait, busy", false, false, nullptr, Compositor::Mutter, false, "mutter", true, true},
        {"KWin + Xwayland: kernel timer, idle", false, false, nullptr, Compositor::KWin, true, "kwin-xwayland"},
        {"KWin, Wayland: kernel timer, idle", false, false, nullptr, Compositor::KWin, false, "kwin"},
        {"KWin, Wayland: plain wait, idle", false, false, nullptr, Compositor::KWin, false, "kwin", false, true},
        {"kernel timer, loaded", false, true, &pulseAudio},
        {"PipeWire: kernel timer, loaded", false, true, &pipeWire},
        {"QTimer, idle", true, false, &pulseAudio},
        {"QTimer, loaded", true, true, &pulseAudio}};
    if (smoke) conditions.resize(4);  // one on each server, weston through Xwayland and natively
    if (onlyFiles) conditions.clear();
    if (!onlyServer.empty()) {
        const SoundServer* kept = onlyServer == "pipewire" ? &pipeWire : &pulseAudio;
        std::erase_if(conditions, [&](const Condition& c) { return c.sound != kept; });
    }
    if (!onlyStacks.empty()) std::erase_if(conditions, [&](const Condition& c) { return !onlyStacks.contains(c.stack); });
    std::erase_if(conditions, [&](const Condition& c) { return std::string_view(c.name).find(onlyNamed) == std::string_view::npos; });

    std::printf("trovak bench: %d trials per mode and condition\n\n", series * 5);
    std::printf("| %-34s | %-5s | %4s | %9s | %9s | %8s | %9s |\n", "figure", "unit", "n", "median", "mean", "SD", "max");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(7, '-').c_str(),
                std::string(6, '-').c_str(), std::string(11, '-').c_str(), std::string(11, '-').c_str(),
                std::string(10, '-').c_str(), std::string(11, '-').c_str());
    std::map<std::string, double> errorSpread;
    for (const auto& c : conditions) {
        SessionResult r;
        if (c.compositor == Compositor::Bare) {
            const Place place{{"DISPLAY=" + x.Name(), "QT_QPA_PLATFORM=xcb", "BENCH_XSERVER_PID=" + std::to_string(x.Pid())}, {}};
            r = RunSessionProcess(place, c.sound, home, c.qtTimer, series, c.loaded);
        } else {
            // A fresh desktop for each: Xwayland starts with the session's program.
            const XServer screen(c.compositor == Compositor::Weston ? "1600x1000x24" : "1380x1124x24");
            std::unique_ptr<NestedDesktop> desktop;
            const fs::path traceFile = home / "mutter-trace.syscap";
            fs::remove(traceFile);
            std::string output;  // the compositor's window on the screen, which takes the keyboard
            switch (c.compositor) {
            case Compositor::Weston: desktop = std::make_unique<Weston>(screen), output = "Weston Compositor - screen0"; break;
            case Compositor::Mutter:
                desktop = std::make_unique<Mutter>(screen, Mutter::Options{1, std::nullopt, traceFile.string()});
                output = desktop->OutputTitle();
                break;
            default:
                desktop = std::make_unique<KWin>(screen, KWin::Options{});
                output = desktop->OutputTitle();
                break;
            }
            Place place{c.xwayland ? desktop->XwaylandClientEnvironment() : desktop->ClientEnvironment(), {}};
            place.environment.push_back(std::string("BENCH_STACK=") + (c.xwayland ? "xwayland" : "wayland"));
            place.environment.push_back(std::string("BENCH_COMPOSITOR=") + desktop->Name());
            place.environment.push_back("BENCH_OUTPUT_WINDOW=" + output);
            place.environment.push_back("BENCH_SCREEN=" + screen.Name());
            place.environment.push_back("BENCH_COMPOSITOR_PID=" + std::to_string(desktop->Pid()));
            if (c.plainWait) place.environment.push_back("BENCH_PLAIN_WAIT=1");
            if (c.busy) place.animation = desktop->ClientEnvironment();
            // The compositor's own account of its frames: weston's timeline, mutter's trace.
            std::optional<Timeline> timeline;
            if (c.compositor == Compositor::Weston) {
                const auto& weston = dynamic_cast<const Weston&>(*desktop);
                const fs::path timelineFile = home / "timeline.json";
                {
                    const auto recording = weston.RecordTimeline(timelineFile);
                    r = RunSessionProcess(place, nullptr, home, c.qtTimer, series, c.loaded);
                }
                timeline = ReadTimeline(timelineFile, "Dorur edederuv");
                if (const char* keep = std::getenv("BENCH_KEEP_TIMELINE")) fs::copy_file(timelineFile, keep, fs::copy_options::overwrite_existing);
            } else {
                r = RunSessionProcess(place, nullptr, home, c.qtTimer, series, c.loaded);
                if (c.compositor == Compositor::Mutter) {
                    desktop.reset();  // mutter writes the last of its trace as it ends
                    timeline = ReadMutterTrace(traceFile);
                    if (timeline->commits.empty()) timeline.reset();
                }
            }
            if (timeline) {
                for (Trial& t : r.trials["visual"]) {
                    if (const auto frame = FrameOfStimulus(*timeline, t.timerStarted, t.seen)) {
                        t.framed = true;
                        t.toCommit = frame->commit - t.timerStarted;
                        t.commitToFrame = frame->repaintBegin - frame->commit;
                        t.commitToPosted = frame->posted - frame->commit;
                        t.inNextRepaint = frame->inNextRepaint;
                    }
                    if (std::getenv("BENCH_VERBOSE"))
                        std::fprintf(stderr, "frame: error %.3f share %.3f to commit %.3f commit to frame %.3f commit to posted %.3f next %d key %.3f seen-posted %.3f\n",
                                     t.error, t.share, t.toCommit, t.commitToFrame, t.commitToPosted, t.inNextRepaint ? 1 : 0, t.key,
                                     t.seen - t.timerStarted - t.toCommit - t.commitToPosted);
                }
            }
        }
        const auto& visual = r.trials.count("visual") ? r.trials.at("visual") : std::vector<Trial>{};
        const auto& heard = r.trials.count("sound") ? r.trials.at("sound") : std::vector<Trial>{};
        std::vector<Trial> both = visual;
        both.insert(both.end(), heard.begin(), heard.end());
        const std::string p = c.name;
        Row((p + ": response error, visual").c_str(), "ms", Summarise(Column(visual, &Trial::error), true));
        if (c.sound) Row((p + ": response error, sound").c_str(), "ms", Summarise(Column(heard, &Trial::error), true));
        Row((p + ": ticks per ms").c_str(), "", Summarise(Column(both, &Trial::rate)));
        if (c.compositor == Compositor::Bare) {
            Row((p + ": visual onset lag").c_str(), "ms", Summarise(Column(visual, &Trial::onset)));
        } else {
            std::vector<Trial> framed;
            std::copy_if(visual.begin(), visual.end(), std::back_inserter(framed), [](const Trial& t) { return t.framed; });
            std::vector<double> less;
            for (const Trial& t : framed) less.push_back(t.error - t.commitToPosted);
            Row((p + ": program's share").c_str(), "ms", Summarise(Column(visual, &Trial::share)));
            // KWin's nested session gives no account of its frames.
            if (!framed.empty()) {
                const char* frame = c.compositor == Compositor::Weston ? "commit to frame posted" : "commit to presented";
                Row((p + ": timer start to commit").c_str(), "ms", Summarise(Column(framed, &Trial::toCommit)));
                if (c.compositor == Compositor::Mutter)
                    Row((p + ": commit to frame start").c_str(), "ms", Summarise(Column(framed, &Trial::commitToFrame)));
                Row((p + ": " + frame).c_str(), "ms", Summarise(Column(framed, &Trial::commitToPosted)));
            }
            Row((p + ": visual onset lag (screen)").c_str(), "ms", Summarise(Column(visual, &Trial::onset)));
            if (!framed.empty()) {
                Row((p + ": error less the compositor's frame").c_str(), "ms", Summarise(less, true));
                Count((p + ": word in the next frame").c_str(),
                      std::count_if(framed.begin(), framed.end(), [](const Trial& t) { return t.inNextRepaint; }), visual.size());
            }
            // The compositor's own report on the word's commit, natively.
            if (!c.xwayland) {
                Row((p + ": word: commit to presented").c_str(), "ms", Summarise(Known(Column(visual, &Trial::commitToPresented))));
                Row((p + ": wait beyond its length").c_str(), "ms", Summarise(Known(Column(visual, &Trial::beyondTheWait))));
                Count((p + ": word missed its frame").c_str(),
                      std::count_if(visual.begin(), visual.end(), [](const Trial& t) { return t.missedItsFrame == 1; }),
                      static_cast<size_t>(std::count_if(visual.begin(), visual.end(), [](const Trial& t) { return t.missedItsFrame >= 0; })));
            }
            Count((p + ": panel gone 1 s into the wait").c_str(),
                  std::count_if(visual.begin(), visual.end(), [](const Trial& t) { return t.panelGone == 1; }), visual.size());
        }
        if (c.sound) {
            Row((p + ": sound onset lag").c_str(), "ms", Summarise(Column(heard, &Trial::onset)));
            Row((p + ": recorder delay (excluded)").c_str(), "ms", Summarise(Column(heard, &Trial::recorderDelay)));
        }
        Row((p + ": press known within").c_str(), "ms", Summarise(Column(both, &Trial::pressWindow)));
        // The key's way from the X server the bench types into to the form's handler,
        // and what of it the count still holds.
        Row((p + ": press to handler").c_str(), "ms", Summarise(Column(both, &Trial::key)));
        if (!c.qtTimer) Row((p + ": stamp to counted").c_str(), "ticks", Summarise(Column(both, &Trial::stampToCounted), true));
        if (!c.loaded) {
            Row((p + ": CPU while timing").c_str(), "%", Summarise(Column(both, &Trial::cpu)));
            std::printf("| %-34s | %-5s | %4d | %9.3f | %9s | %8s | %9ld |\n", (p + ": CPU in Ready (2 s)").c_str(),
                        "%", 1, r.idleCpuPercent, "", "", r.idleSwitches);
            // Around the word: the 180 ms about the timer's start.
            Row((p + ": CPU at the word, program").c_str(), "ms", Summarise(Known(Column(visual, &Trial::cpuProgram))));
            if (c.compositor == Compositor::Bare || c.xwayland)
                Row((p + ": CPU at the word, X server").c_str(), "ms", Summarise(Known(Column(visual, &Trial::cpuXServer))));
            if (c.compositor != Compositor::Bare)
                Row((p + ": CPU at the word, compositor").c_str(), "ms", Summarise(Known(Column(visual, &Trial::cpuWeston))));
        }
        if (r.lost) std::printf("| %-34s | %-5s | %4d |\n", (p + ": trials lost").c_str(), "", r.lost);
        errorSpread[p] = Summarise(Column(both, &Trial::error)).sd;
        std::fflush(stdout);
    }
    if (onlyConditions) return 0;
    for (const SoundServer* sound : {&pulseAudio, &pipeWire}) {
        if (onlyFiles || smoke) break;  // half a minute each, of waiting for the servers to rest
        const char* name = sound == &pulseAudio ? "PulseAudio" : "PipeWire";
        const ServerIdle idle = MeasureServerIdle(x, *sound, home);
        std::printf("| %-34s | %-5s | %4d | %9.1f | %9s | %8s | %9s |\n",
                    (std::string(name) + ": switches/s, no program").c_str(), "1/s", 1, idle.without, "", "", "");
        std::printf("| %-34s | %-5s | %4d | %9.1f | %9s | %8s | %9s |\n",
                    (std::string(name) + ": switches/s, Ready").c_str(), "1/s", 1, idle.with, "", "",
                    idle.sinkWith.c_str());
        std::printf("| %-34s | %-5s | %4d | %9.1f | %9s | %8s | %s |\n",
                    (std::string(name) + ": switches/s, after a tone").c_str(), "1/s", 1, idle.afterTone, "", "",
                    idle.sinkAfterTone.c_str());
        std::fflush(stdout);
    }
    if (!onlyFiles) {
        const Startup startup = MeasureStartup(x, home, smoke ? 3 : 10);
        Row("start-up to window mapped", "ms", Summarise(startup.mappedMs));
        Row("peak memory (VmHWM)", "MB", Summarise(startup.peakMb));
    }
    MeasureBestTimeFiles(x, home, smoke ? 1 : 5);
    if (!onlyFiles) MeasureHistory(x, home, smoke ? 1 : 5);
    if (!smoke && !onlyFiles) {
        std::printf("\nSD of the response error, QTimer / kernel timer: idle %.1f×, loaded %.1f×\n",
                    errorSpread["QTimer, idle"] / errorSpread["kernel timer, idle"],
                    errorSpread["QTimer, loaded"] / errorSpread["kernel timer, loaded"]);
    }
    std::printf("\n(the max of an error is its largest absolute value; CPU in Ready's max column counts context switches;\n"
                " a server's switches/s in Ready are taken 13 s after the program opened, and 7 s after a sound trial's tone;\n"
                " their max column is the sink's state)\n");
    return 0;
}
