// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The process-wide state of the reaction test.
#pragma once

#include <array>
#include <cstdint>

// A best time that nobody has set yet: any real time beats it.
inline constexpr int32_t kNoTime = 2147483647;

extern int32_t TrialNo;                 // 1..5 while trials run, 6 until "OK"
extern int32_t Ticks;                   // timer events of the current trial
extern std::array<int32_t, 6> Results;  // Results[1..5]; index 0 unused
extern std::array<int32_t, 2> Best;     // Best[true] visual, Best[false] sound
extern bool TrialLogFailureShown;       // the box saying a trial was not logged comes once a run

// Back to the values at program start: tests begin each case here.
void ResetReactionState();
