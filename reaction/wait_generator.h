// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The generator of the random waits before a stimulus.
#pragma once

#include <cstdint>

// Starts at 0 and is never seeded, so every run waits the same sequence:
// 3000, 3062, 4722, 3405, 3546, 4343 ms, ...
extern uint32_t RandSeed;

// A whole number from 0 to range - 1: the upper half of seed × range after a
// linear congruential step.
int32_t Random(int32_t range);
