// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where a tone's first sample goes.
#include "stimulus/tone_schedule.h"

namespace {

using std::chrono::milliseconds;
constexpr Duration kMs = milliseconds(1);

Duration Modulo(Duration value, Duration by) { return ((value % by) + by) % by; }

}  // namespace

std::optional<Instant> ToneLeavesAt(const GraphClock& clock, Instant asked, Duration tickPhase, Duration guard)
{
    if (clock.period <= Duration::zero() || clock.cycleBegan <= Instant{} || asked - clock.cycleBegan > milliseconds(100))
        return std::nullopt;
    // The cycle that has to write it begins at most a period after asked + guard.
    const Duration reach = guard + clock.period + clock.delay;
    const Instant tick = asked - Modulo(asked.time_since_epoch() - tickPhase, kMs);
    Instant at = tick + std::chrono::ceil<milliseconds>(kToneAskedWithin + reach);
    while (at < asked + reach) at += kMs;
    return at;
}

std::optional<uint32_t> SampleLeavingAt(Instant at, Instant bufferLeaves, uint32_t frames, uint32_t rate)
{
    if (at <= bufferLeaves) return 0;
    // Rounded up: the tone never leaves before its moment.
    constexpr int64_t kPerSecond = Duration(std::chrono::seconds(1)).count();
    const int64_t index = ((at - bufferLeaves).count() * int64_t{rate} + kPerSecond - 1) / kPerSecond;
    if (index >= int64_t{frames}) return std::nullopt;
    return static_cast<uint32_t>(index);
}
