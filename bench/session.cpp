// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// One measured session: the program's window in this process, driven from a
// second thread through XTest, with only the message box replaced.
#include "session.h"

#include "cpu_watch.h"
#include "qt_timer.h"
#include "tone_watch.h"
#include "ground/trace.h"

// The program's headers and Qt's come before X11's, whose macros (Button1, Bool, ...) they would clash with.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include "app/application.h"
#include "services/message_box.h"
#include "stimulus/stimulus_frames.h"
#include "stimulus/timer.h"
#include "window/layout.h"
#include "window/vezizev.h"

#include "support/weston.h"
#include "support/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

double Ms(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ThreadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void SleepUntil(double ms)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(ms / 1e3);
    t.tv_nsec = static_cast<long>((ms - static_cast<double>(t.tv_sec) * 1e3) * 1e6);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

// When the X server made a key event. The request goes out at `sent` and is done by
// `replied`; the event's server time (CLOCK_MONOTONIC, in whole milliseconds) narrows
// that further. A late server would otherwise move the middle of a long round trip
// away from the press.
struct PressWindow {
    double from, to;
    double Middle() const { return (from + to) / 2; }
    double Width() const { return to - from; }
};

PressWindow PressBetween(double sent, double replied, std::optional<Time> serverTime)
{
    PressWindow window{sent, replied};
    if (!serverTime) return window;
    // The server's time is the low 32 bits of the monotonic milliseconds.
    const auto repliedMs = static_cast<int64_t>(std::floor(replied));
    const uint32_t msBack = static_cast<uint32_t>(repliedMs) - static_cast<uint32_t>(*serverTime);
    const auto millisecond = static_cast<double>(repliedMs - msBack);
    const PressWindow narrowed{std::max(sent, millisecond), std::min(replied, millisecond + 1)};
    return narrowed.from <= narrowed.to ? narrowed : window;
}

// What the program's thread saw, stamped when it happened.
struct Observed {
    std::mutex mutex;
    std::condition_variable changed;
    double timerStarted = 0, timerStopped = 0, beepStarted = 0, paintFlushed = 0, preparedSent = 0, keyDown = 0;
    double ticksFrom = 0;  // the millisecond the timer's ticks count from
    double cpuAtStart = 0, cpuTiming = 0;  // % of a core over the last trial's timing
    int timeBoxes = 0;
    long lastTicks = -1;
    // The word's frame, as the compositor reported it (ms); -1: no report.
    double commitToPresented = -1, beyondTheWait = -1;
    int missedItsFrame = -1;  // 1: presented a frame or more after the one aimed at; -1: none aimed at
};

// Where the program's window is and where the bench looks and types: the
// program's own Xvfb, or a compositor's output window in an Xvfb of its own
// (weston's, mutter's or KWin's), with the program on Xwayland or natively on Wayland.
enum class Stack { Xvfb, Xwayland, Wayland };

bool OnCompositor(const char* name)
{
    return std::getenv("BENCH_COMPOSITOR") && std::strcmp(std::getenv("BENCH_COMPOSITOR"), name) == 0;
}
bool OnWeston() { return OnCompositor("weston"); }

// Where the pointer last moved over the main window, in the window's own
// pixels: a native window is told where the pointer is on it, and nothing else of where it is.
struct PointerOnWindow {
    std::mutex mutex;
    int moves = 0;
    QPoint at;
    bool active = false;  // the compositor has placed the window and given it the keyboard
};

class PointerWatch : public QObject {
public:
    explicit PointerWatch(PointerOnWindow& seen) : seen_(seen) {}

protected:
    // At the window, before any of its widgets has the event.
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!receiver->isWindowType() || !Form1 || receiver != static_cast<QObject*>(Form1->Widget()->windowHandle()))
            return false;
        if (event->type() == QEvent::MouseMove) {
            const std::lock_guard lock(seen_.mutex);
            ++seen_.moves;
            seen_.at = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (static_cast<QWindow*>(receiver)->isActive()) {
            const std::lock_guard lock(seen_.mutex);
            seen_.active = true;
        }
        return false;
    }

private:
    PointerOnWindow& seen_;
};

Stack StackOfThisSession()
{
    const char* stack = std::getenv("BENCH_STACK");
    if (stack && std::strcmp(stack, "xwayland") == 0) return Stack::Xwayland;
    if (stack && std::strcmp(stack, "wayland") == 0) return Stack::Wayland;
    return Stack::Xvfb;
}

bool Dark(uint32_t pixel) { return pixel < 0x404040; }

class Driver {
public:
    Driver(Observed& observed, const SessionOptions& options, PointerOnWindow& pointer)
        : observed_(observed), options_(options), pointer_(pointer), random_(options.seed), stack_(StackOfThisSession())
    {
        const char* screen = std::getenv("BENCH_SCREEN");
        display_ = XOpenDisplay(screen && *screen ? screen : nullptr);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Driver() { XCloseDisplay(display_); }

    void Run()
    {
        if (!Locate()) {
            std::printf("lost window\n");
            std::fflush(stdout);
            return Quit();
        }
        // The program's key events come here too, for the server's time of each press.
        XSelectInput(display_, pressWindow_, KeyPressMask);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        MeasureIdleCpu();
        WatchCpu();
        for (int s = 0; s < options_.seriesPerMode; ++s) Series(false, nullptr);
        if (const auto tone = ToneWatchOfThisSession()) {
            Click(layout::kSoundTest);
            for (int s = 0; s < options_.seriesPerMode; ++s) Series(true, tone.get());
        }
        Quit();
    }

private:
    static constexpr char kTitle[] = "Dorur edederuv";

    // From this thread, and on Wayland, where no close request can be sent from outside.
    static void Quit() { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); }

    // The client area's top left on the screen the bench looks at.
    bool Locate()
    {
        Desktop screen(display_);
        if (stack_ == Stack::Xvfb) {
            pressWindow_ = screen.FindWindow(kTitle, std::chrono::seconds(30)).value_or(0);
            if (!pressWindow_) return false;
            origin_ = {screen.RootX(pressWindow_), screen.RootY(pressWindow_)};
            return true;
        }
        // The compositor reads the keyboard through its output window.
        const char* output = std::getenv("BENCH_OUTPUT_WINDOW");
        pressWindow_ = screen.FindWindow(output ? output : "", std::chrono::seconds(10)).value_or(0);
        if (!pressWindow_) return false;
        if (!OnWeston() && stack_ == Stack::Wayland) {
            const auto found = UnderThePointer();
            if (found) origin_ = *found;
            return found.has_value();
        }
        for (int look = 0; look < 2; ++look) {
            const auto found = stack_ == Stack::Xwayland ? OnXwayland() : InWestonsSceneGraph();
            if (!found) return false;
            origin_ = *found;
            // Weston's X window manager places an X window's frame at its next commit, which a hover brings.
            screen.MoveTo(origin_.x + layout::kClientWidth / 2, origin_.y + 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return true;
    }

    // The pointer to the output's middle, where a compositor places a new window
    // this large: the window is told where on it, and so where it is.
    std::optional<layout::Point> UnderThePointer()
    {
        Desktop screen(display_);
        const auto seen = [&] {
            const std::lock_guard lock(pointer_.mutex);
            return std::pair{pointer_.moves, pointer_.at};
        };
        const auto movedFrom = [&](int moves) {
            return WaitUntil([&] { return seen().first > moves; }, std::chrono::seconds(1), std::chrono::milliseconds(5));
        };
        ::Display* x = display_;
        // KWin gives a window no motion at all, from then on, if the pointer moves
        // before it has placed and activated the window; mutter needs no such wait.
        const bool ready = !OnCompositor("KWin") || WaitUntil([&] {
            const std::lock_guard lock(pointer_.mutex);
            return pointer_.active;
        }, std::chrono::seconds(10), std::chrono::milliseconds(5));
        if (!ready) return std::nullopt;
        // Out of the output and in again, so that the nested seat follows.
        screen.MoveTo(DisplayWidth(x, DefaultScreen(x)) - 2, DisplayHeight(x, DefaultScreen(x)) - 2);
        // The last step, 3 pixels each way, tells the place of the move that ends
        // there. mutter may drop the first motions over a new window: again until both are told.
        bool stepped = false;
        for (int attempt = 0; attempt < 5 && !stepped; ++attempt) {
            const int before = seen().first;
            screen.MoveTo(637, 509);
            if (!movedFrom(before)) continue;
            const auto [moves, from] = seen();
            screen.MoveTo(640, 512);
            if (!movedFrom(moves)) continue;
            stepped = seen().second == from + QPoint(3, 3);
        }
        if (!stepped) return std::nullopt;
        const QPoint at = seen().second;
        return layout::Point{640 - at.x(), 512 - at.y()};
    }

    // The window's place, read from Xwayland, whose screen is weston's.
    std::optional<layout::Point> OnXwayland() const
    {
        Display* xwayland = XOpenDisplay(nullptr);
        if (!xwayland) return std::nullopt;
        std::optional<layout::Point> at;
        const Desktop program(xwayland);
        if (const auto window = program.FindWindow(kTitle, std::chrono::seconds(30)))
            at = layout::Point{program.RootX(*window), program.RootY(*window)};
        XCloseDisplay(xwayland);
        return at;
    }

    // A native window's place, which weston tells.
    static std::optional<layout::Point> InWestonsSceneGraph()
    {
        std::optional<OutputArea> area;
        WaitUntil([&] { return (area = ContentAreaIn(ReadSceneGraph({}), kTitle)).has_value(); },
                  std::chrono::seconds(30), std::chrono::milliseconds(100));
        if (!area) return std::nullopt;
        return layout::Point{area->left, area->top};
    }

    // This process without the bench's threads, and the servers the parent named.
    void WatchCpu()
    {
        std::vector<CpuWatch::Target> targets = {{"program", getpid(), {gettid(), cpu_.ThreadId()}}};
        const auto pid = [](const char* name) {
            const char* value = std::getenv(name);
            return value ? static_cast<pid_t>(std::atoi(value)) : 0;
        };
        pid_t xserver = pid("BENCH_XSERVER_PID");
        const pid_t weston = pid("BENCH_COMPOSITOR_PID");
        if (!xserver && weston) {
            // Xwayland is weston's child, started for the first X client.
            std::ifstream children("/proc/" + std::to_string(weston) + "/task/" + std::to_string(weston) + "/children");
            for (pid_t child = 0; children >> child;) {
                std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
                std::string name;
                if (comm >> name && name == "Xwayland") xserver = child;
            }
        }
        targets.push_back({"xserver", xserver, {}});
        targets.push_back({"weston", weston, {}});
        cpu_.Watch(targets);
    }

    void MeasureIdleCpu()
    {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const double start = Now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        getrusage(RUSAGE_SELF, &after);
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
        const double cpu = ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
        std::printf("cpu_idle %.4f %ld\n", cpu / (Now() - start) * 100.0,
                    (after.ru_nvcsw + after.ru_nivcsw) - (before.ru_nvcsw + before.ru_nivcsw));
        std::fflush(stdout);
    }

    // The button only once the window has the pointer there, as a person's hand
    // comes before the click: mutter takes a button where the last motion it
    // handled left the pointer, and loses a motion sent with the button.
    void Click(layout::Point at)
    {
        const Desktop screen(display_);
        screen.MoveTo(origin_.x + at.x, origin_.y + at.y);
        WaitUntil([&] {
            const std::lock_guard lock(pointer_.mutex);
            return pointer_.at == QPoint(at.x, at.y);
        }, std::chrono::seconds(2), std::chrono::milliseconds(2));
        screen.Click();
    }

    long DarkPixels(int left, int top, int width, int height)
    {
        const auto pixels = Desktop(display_).Grab(DefaultRootWindow(display_), origin_.x + left, origin_.y + top, width, height);
        return std::count_if(pixels.begin(), pixels.end(), Dark);
    }

    // One row through the middle of the word.
    bool WordVisible() { return DarkPixels(layout::kLabel1.left, layout::kLabel1.top + 40, 180, 1) > 3; }

    bool PanelVisible()
    {
        const auto& panel = layout::kPanel1;
        return DarkPixels(panel.left, panel.top, panel.width, panel.height) > 0;
    }

    void Series(bool sound, ToneWatch* tone)
    {
        for (int trial = 0; trial < 5; ++trial) Trial(sound, tone);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Click(layout::kOk);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    void Trial(bool sound, ToneWatch* tone)
    {
        const int boxesBefore = [&] {
            std::lock_guard lock(observed_.mutex);
            return observed_.timeBoxes;
        }();
        const double clicked = Now();
        Click(layout::kTestuj);
        // A compositor draws the pointer into the picture: out of the way of the panel and the word.
        Desktop(display_).MoveTo(origin_.x + 10, origin_.y + 10);
        // Every wait is 3 s at the least.
        SleepUntil(clicked + 1000);
        const bool panelGone = !PanelVisible();
        SleepUntil(clicked + 2800);
        cpu_.Arm(true);
        double seen = 0, recorderDelay = 0;
        if (sound) {
            const ToneWatch::Onset onset = tone->OnsetAfter(clicked, 7000);
            seen = onset.at;
            recorderDelay = onset.delivery;
        } else {
            double previous = Now();
            while (Now() - clicked < 7000) {
                const bool visible = WordVisible();
                const double polled = Now();
                if (visible) {
                    seen = (previous + polled) / 2;  // it arrived between the two polls
                    break;
                }
                previous = polled;
            }
        }
        if (seen == 0) {
            cpu_.Arm(false);
            std::printf("lost %s\n", sound ? "sound" : "visual");
            return;
        }
        const double delay = std::uniform_real_distribution<double>(150, 600)(random_);
        SleepUntil(seen + delay);
        cpu_.Arm(false);
        const KeyCode space = XKeysymToKeycode(display_, XK_space);
        XEvent stale;
        while (XCheckTypedWindowEvent(display_, pressWindow_, KeyPress, &stale)) {
        }
        const double before = Now();
        XTestFakeKeyEvent(display_, space, True, CurrentTime);
        XSync(display_, False);
        const double replied = Now();
        XEvent press{};
        const bool stamped = XCheckTypedWindowEvent(display_, pressWindow_, KeyPress, &press);
        const PressWindow window = PressBetween(before, replied, stamped ? press.xkey.time : std::optional<Time>());
        const double pressed = window.Middle();
        XTestFakeKeyEvent(display_, space, False, CurrentTime);
        XSync(display_, False);

        std::unique_lock lock(observed_.mutex);
        observed_.changed.wait_for(lock, std::chrono::seconds(3), [&] { return observed_.timeBoxes > boxesBefore; });
        const double trueDelay = pressed - seen;
        const double ticks = static_cast<double>(observed_.lastTicks);
        const double started = observed_.timerStarted;
        const double onset = seen - (sound ? observed_.beepStarted : started);
        const double rate = ticks / (observed_.timerStopped - started);
        // The program's own share: until the word's request or commit left the process.
        const double share = (observed_.preparedSent > started ? observed_.preparedSent : observed_.paintFlushed) - started;
        const std::vector<double> cpu = cpu_.Used(started - 90, started + 90);
        // What the count holds beyond the tick nearest the true press: the key's way, where its stamp did not take it out.
        const double stampToCounted = ticks - std::round(pressed - observed_.ticksFrom);
        std::printf("trial %s %.0f %.4f %.4f %.4f %.6f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %d %.3f %.3f %.3f %.0f %.3f %.3f %d\n",
                    sound ? "sound" : "visual", ticks, trueDelay, ticks - trueDelay, onset, rate, observed_.cpuTiming,
                    observed_.paintFlushed - started, observed_.keyDown - pressed, recorderDelay, window.Width(),
                    started, seen, share, panelGone ? 1 : 0, cpu.at(0), cpu.at(1), cpu.at(2), stampToCounted,
                    observed_.commitToPresented, observed_.beyondTheWait, observed_.missedItsFrame);
        std::fflush(stdout);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

    Observed& observed_;
    const SessionOptions& options_;
    PointerOnWindow& pointer_;
    std::mt19937 random_;
    Stack stack_;
    Display* display_ = nullptr;
    Window pressWindow_ = 0;  // where the X server sends the key presses
    layout::Point origin_{0, 0};
    CpuWatch cpu_;
};

}  // namespace

int RunSession(const SessionOptions& options)
{
    static Observed observed;
    static std::unique_ptr<QtTimerDrive> qtTimer;
    int argc = 1;
    char name[] = "trovak";
    char* argv[] = {name, nullptr};
    UseManualTimers(options.qtTimer);
    EndWaitsOnFrames(!std::getenv("BENCH_PLAIN_WAIT"));
    TApplication application(argc, argv);
    ReplaceMessageBoxes([](MessageKind, const std::string& text) {
        std::lock_guard lock(observed.mutex);
        if (text.rfind("Čas: ", 0) == 0) {
            observed.lastTicks = std::stol(text.substr(std::strlen("Čas: ")));
            ++observed.timeBoxes;
            observed.changed.notify_all();
        }
    });
    SetTraceSink([](TracePoint point) {
        const double now = Now();
        std::lock_guard lock(observed.mutex);
        switch (point) {
        case TracePoint::TimerStarted:
            observed.timerStarted = now;
            if (Form1) observed.ticksFrom = Ms(Form1->Timer1->StartedAt().time_since_epoch());
            observed.cpuAtStart = ThreadCpu();
            if (qtTimer) qtTimer->Started();
            break;
        case TracePoint::TimerStopped:
            // A tone moves where they count from.
            if (Form1) observed.ticksFrom = Ms(Form1->Timer1->StartedAt().time_since_epoch());
            if (qtTimer) qtTimer->Stopped();
            observed.timerStopped = now;
            observed.cpuTiming = (ThreadCpu() - observed.cpuAtStart) / (now - observed.timerStarted) * 100.0;
            break;
        case TracePoint::BeepStarted: observed.beepStarted = now; break;
        case TracePoint::PaintFlushed: observed.paintFlushed = now; break;
        case TracePoint::PreparedPixelsSent: observed.preparedSent = now; break;
        case TracePoint::KeyDown: {
            observed.keyDown = now;
            observed.commitToPresented = observed.beyondTheWait = -1;
            observed.missedItsFrame = -1;
            const auto frame = LastStimulusFrame();
            const FrameReport* r = frame ? &frame->report : nullptr;
            if (r && r->shown.presented > Instant{} && r->committed >= Form1->Timer1->StartedAt()) {
                observed.commitToPresented = Ms(r->shown.presented - r->committed);
                observed.beyondTheWait = Ms(frame->beyondTheWait);
                if (r->aimedAt > Instant{})
                    observed.missedItsFrame = std::chrono::abs(r->shown.presented - r->aimedAt) > FrameGrid::kOnTheFrame ? 1 : 0;
            }
            break;
        }
        default: break;
        }
    });
    application.CreateForm(Form1);
    if (options.qtTimer) qtTimer = std::make_unique<QtTimerDrive>(*Form1->Timer1);
    static PointerOnWindow pointer;
    PointerWatch watch(pointer);
    QCoreApplication::instance()->installEventFilter(&watch);
    Driver driver(observed, options, pointer);
    std::thread drive([&] { driver.Run(); });
    const int code = application.Run();
    drive.join();
    return code;
}
