// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// When a key was pressed, from the window system's own stamp on it.
#include "stimulus/key_time.h"

#include <QGuiApplication>

#include <ctime>

namespace {

struct Candidate {
    int64_t instant;  // on CLOCK_MONOTONIC
    bool recent;
    bool inTheWait;
};

// The stamp read as the low 32 bits of a clock that reads `clockNow` now.
std::optional<Candidate> On(int64_t clockNow, int64_t toMonotonic, uint32_t stampMs, const ClockReading& now,
                            const KeyStampRules& rules)
{
    const int64_t nowMs = clockNow / kNanosecondsPerMs;
    const auto age = static_cast<uint32_t>(static_cast<uint32_t>(nowMs) - stampMs);
    if (age >= (uint32_t{1} << 31)) return std::nullopt;  // in the future
    const int64_t instant = (nowMs - age) * kNanosecondsPerMs + rules.middle + toMonotonic;
    return Candidate{instant, now.monotonic - instant <= rules.holdBack,
                     rules.waitBegan > 0 && instant >= rules.waitBegan && instant < rules.timerStarted};
}

}  // namespace

std::optional<int64_t> KeyPressInstant(uint32_t stampMs, const ClockReading& now, const KeyStampRules& rules)
{
    const std::optional<Candidate> clocks[] = {
        On(now.monotonic, 0, stampMs, now, rules),
        On(now.raw, now.monotonic - now.raw, stampMs, now, rules),
        On(now.realtime, now.monotonic - now.realtime, stampMs, now, rules),
    };
    for (const auto& on : clocks)
        if (on && on->recent) return on->instant;
    // Too old for a key on its way: a key pressed during the wait comes before every tick.
    for (const auto& on : clocks)
        if (on && on->inTheWait) return on->instant;
    return std::nullopt;
}

int64_t StampMiddleOfThisWindowSystem()
{
    static const int64_t middle = [] {
        if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return kNanosecondsPerMs / 2;
        timespec step{};
        const bool coarse = clock_getres(CLOCK_MONOTONIC_COARSE, &step) == 0 && step.tv_sec == 0 &&
                            step.tv_nsec <= kNanosecondsPerMs;
        return coarse ? kNanosecondsPerMs : kNanosecondsPerMs / 2;
    }();
    return middle;
}
