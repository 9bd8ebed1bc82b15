// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The wait before a stimulus, and what happens during it.
#include "stimulus/wait.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include "ground/clock.h"
#include "stimulus/beep.h"
#include "stimulus/prepared_subsurface.h"
#include "stimulus/stimulus_frames.h"
#include "stimulus/tick_grid.h"
#include "stimulus/xwayland_buffers.h"
#include "wayland/wayland_display.h"
#include "wayland/wayland_key_stamps.h"
#include "wayland/wayland_key_watch.h"
#include "x11/x11_key_watch.h"
#include "x11/xcb_connection.h"

namespace {

std::function<void(uint32_t)>& SleepReplacement()
{
    static std::function<void(uint32_t)> replacement;
    return replacement;
}

Instant waitBegan{};
bool cutShort = false;

// The response keys are watched for as long as a wait lasts.
class ResponseKeyWatch {
public:
    ResponseKeyWatch() { WatchWaylandKeyboard() || WatchXKeyboard(); }
    ~ResponseKeyWatch()
    {
        StopWatchingWaylandKeyboard();
        StopWatchingXKeyboard();
    }
    ResponseKeyWatch(const ResponseKeyWatch&) = delete;
    ResponseKeyWatch& operator=(const ResponseKeyWatch&) = delete;
};

// Something the wait does at a moment of its own, `at` milliseconds after it began.
struct WaitStep {
    uint32_t at;
    void (*run)();
};

// What happens before the stimulus, in the order of its moments. Each keeps
// ready something that would otherwise make the stimulus late; nothing of it
// is seen or heard, and no event is handled.
std::vector<WaitStep> BeforeTheStimulus(uint32_t milliseconds)
{
    std::vector<WaitStep> steps;
    // A resting sound stream has the whole wait to get running; a tone leaves on a tick.
    steps.push_back({0, [] { DefaultBeep().Wake(StampTickGrid().phase); }});
    // Xwayland lets go of a window's idle buffers after a second; a touch now and then keeps them.
    if (OnXwayland()) {
        for (const uint32_t at : BufferKeepAliveTimes(milliseconds)) steps.push_back({at, KeepWindowBuffersInUse});
    }
    return steps;
}

// An absolute deadline keeps the wait exact across signal interruptions. On
// Wayland the compositor's pings are answered meanwhile. False where a fresh
// press of Space or Enter ended it, and the wait with it.
bool SleepUntil(Instant deadline)
{
    if (cutShort) return false;
    if (SleepAnsweringTheCompositor(deadline, WaylandResponseKeyPressed)) cutShort = WaylandResponseKeyPressed();
    else if (SleepWatchingXKeyboard(deadline)) cutShort = XResponseKeyPressed();
    else {
        const timespec at = ToTimespec(deadline);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
    return !cutShort;
}

}  // namespace

void Sleep(uint32_t milliseconds)
{
    waitBegan = MonotonicClock::now();
    cutShort = false;
    if (SleepReplacement()) return SleepReplacement()(milliseconds);
    // From the first wait on, where the compositor stamps keys to the nanosecond.
    HearWaylandKeyStamps();
    const ResponseKeyWatch watch;
    for (const WaitStep& step : BeforeTheStimulus(milliseconds)) {
        if (!SleepUntil(waitBegan + std::chrono::milliseconds(step.at))) return;
        step.run();
    }
    // Onto the next tick of the timer that starts then (tick_grid.h): a time
    // then counts from the stimulus itself.
    const TickGrid ticks = StampTickGrid();
    const Instant onATick = ticks.AtOrAfter(waitBegan + std::chrono::milliseconds(milliseconds));
    // On a compositor that reports its frames, on to just ahead of a frame's deadline.
    std::function<bool(Instant)> commitUnchanged;
    if (PreparedSubsurface::AnyReady()) commitUnchanged = PreparedSubsurface::CommitAnyUnchanged;
    const Instant endsAt = EndTheWaitOnAFrame(onATick, ticks, SleepUntil, commitUnchanged);
    if (!cutShort) SleepUntil(endsAt);
}

bool KeyCutTheWaitShort() { return cutShort; }

Instant LastWaitBegan() { return waitBegan; }

void ReplaceSleep(std::function<void(uint32_t)> replacement) { SleepReplacement() = std::move(replacement); }

void CutTheWaitShort() { cutShort = true; }
