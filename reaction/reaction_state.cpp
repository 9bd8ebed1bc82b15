// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The process-wide state of the reaction test.
#include "reaction/reaction_state.h"

#include "reaction/wait_generator.h"

int32_t TrialNo = 1;
int32_t Ticks = 0;
std::array<int32_t, 6> Results{};
std::array<int32_t, 2> Best{kNoTime, kNoTime};
bool TrialLogFailureShown = false;

void ResetReactionState()
{
    TrialNo = 1;
    Ticks = 0;
    Results.fill(0);
    Best.fill(kNoTime);
    TrialLogFailureShown = false;
    RandSeed = 0;
}
