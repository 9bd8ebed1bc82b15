// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where a tone's first sample goes.
#include "stimulus/tone_schedule.h"

namespace {

constexpr int64_t kMs = 1'000'000;

int64_t Modulo(int64_t value, int64_t by) { return ((value % by) + by) % by; }

}  // namespace

std::optional<int64_t> ToneLeavesAt(const GraphClock& clock, int64_t asked, int64_t tickPhase, int64_t guard)
{
    if (clock.period <= 0 || clock.cycleBegan <= 0 || asked - clock.cycleBegan > 100 * kMs) return std::nullopt;
    // The cycle that has to write it begins at most a period after asked + guard.
    const int64_t reach = guard + clock.period + clock.delay;
    const int64_t tick = asked - Modulo(asked - tickPhase, kMs);
    int64_t at = tick + (kToneAskedWithin + reach + kMs - 1) / kMs * kMs;
    while (at < asked + reach) at += kMs;
    return at;
}

std::optional<uint32_t> SampleLeavingAt(int64_t at, int64_t bufferLeaves, uint32_t frames, uint32_t rate)
{
    if (at <= bufferLeaves) return 0;
    // Rounded up: the tone never leaves before its moment.
    const int64_t index = ((at - bufferLeaves) * int64_t{rate} + 1'000'000'000 - 1) / 1'000'000'000;
    if (index >= int64_t{frames}) return std::nullopt;
    return static_cast<uint32_t>(index);
}
