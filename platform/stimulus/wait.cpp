// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The wait before a stimulus, and what happens during it.
#include "stimulus/wait.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include "services/beep.h"
#include "stimulus/xwayland_buffers.h"

namespace {

std::function<void(uint32_t)>& SleepReplacement()
{
    static std::function<void(uint32_t)> replacement;
    return replacement;
}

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
    // A resting sound stream has the whole wait to get running.
    steps.push_back({0, [] { DefaultBeep().Wake(); }});
    // Xwayland lets go of a window's idle buffers after a second; a touch now and then keeps them.
    if (OnXwayland()) {
        for (const uint32_t at : BufferKeepAliveTimes(milliseconds)) steps.push_back({at, KeepWindowBuffersInUse});
    }
    return steps;
}

timespec After(const timespec& start, uint32_t milliseconds)
{
    timespec at = start;
    at.tv_sec += static_cast<time_t>(milliseconds / 1000);
    at.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

// An absolute deadline keeps the wait exact across signal interruptions.
void SleepUntil(const timespec& deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace

void Sleep(uint32_t milliseconds)
{
    if (SleepReplacement()) return SleepReplacement()(milliseconds);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (const WaitStep& step : BeforeTheStimulus(milliseconds)) {
        SleepUntil(After(start, step.at));
        step.run();
    }
    SleepUntil(After(start, milliseconds));
}

void ReplaceSleep(std::function<void(uint32_t)> replacement) { SleepReplacement() = std::move(replacement); }
