// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Whether a wait is worth ending on a compositor's frame.
#include "stimulus/stimulus_aims.h"

#include <algorithm>

bool StimulusAims::Aim()
{
    if (static_cast<size_t>(std::count(missed_.begin(), missed_.end(), true)) < kMissesToStop) return true;
    // A compositor that drew late for a while, or a machine that was busy,
    // should not lose the frames for good.
    if (++plainSince_ <= kPlainBeforeRetry) return false;
    plainSince_ = 0;
    return true;
}

void StimulusAims::Met(bool onItsFrame)
{
    missed_[next_] = !onItsFrame;
    next_ = (next_ + 1) % missed_.size();
}
