// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Whether a wait is worth ending on a compositor's frame.
#include "stimulus/stimulus_aims.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

// Keeps the last four delays of each way in a ring, and lets a wait aim unless aiming has proved
// slower on average.
void StimulusAims::Record::Add(Duration d)
{
    shown[next] = d;
    next = (next + 1) % shown.size();
    size = std::min(size + 1, shown.size());
}

Duration StimulusAims::Record::Mean() const
{
    const auto first = shown.begin();
    return std::accumulate(first, first + static_cast<std::ptrdiff_t>(size), Duration::zero()) / static_cast<int64_t>(size);
}

bool StimulusAims::Aim()
{
    const bool told = aimed_.size >= kToTell && fromRest_.size >= kToTell;
    // Until both ways have three delays, told settles it and Mean never divides by zero. Then ten
    // slower waits stay plain and the eleventh aims.
    if (!told || aimed_.Mean() <= fromRest_.Mean() || ++plainSince_ > kPlainBeforeRetry) {
        plainSince_ = 0;
        return true;
    }
    return false;
}

void StimulusAims::Aimed(Duration shown) { aimed_.Add(shown); }

void StimulusAims::FromRest(Duration shown) { fromRest_.Add(shown); }
