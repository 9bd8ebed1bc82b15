// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The generator of the random waits before a stimulus.
#include "reaction/wait_generator.h"

uint32_t RandSeed = 0;

int32_t Random(int32_t range)
{
    RandSeed = RandSeed * 134775813u + 1u;  // unsigned: wraps mod 2^32 by definition
    return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(range)) >> 32);
}
