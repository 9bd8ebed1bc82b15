// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A compositor's frames, as its reports on our own commits show them.
#include "stimulus/frame_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {

// 20 to 250 frames a second; anything else is no grid to aim at.
constexpr Duration kShortestPeriod = std::chrono::milliseconds(4);
constexpr Duration kLongestPeriod = std::chrono::milliseconds(50);

bool Plausible(Duration period) { return period >= kShortestPeriod && period <= kLongestPeriod; }

}  // namespace

void FrameGrid::Report(const FrameReport& r)
{
    // A commit aimed at a frame the grid does not hold was aimed on one gone
    // by: an idle compositor that rested starts its frames anew, and a period
    // not yet measured is only the refresh reported. It tells nothing of the
    // deadline. Before any grid nothing says so.
    const bool known = anchor_ > Instant{} && Plausible(period_);
    const bool aimed = r.aimedAt > Instant{} && (!known || OnTheGrid(r.aimedAt));
    // A commit not shown was replaced by the next before a frame took it: it
    // missed the frame it was meant for.
    if (r.shown.presented <= Instant{}) {
        if (aimed) Missed(r.aimedAt - r.committed);
        return;
    }
    // The period as the frames really follow: a nested compositor's may be
    // longer than the refresh it reports. Frames counted across a rest of the
    // compositor's are no period: it is taken only near the refresh. Without
    // a frame counter, two frames so near are taken for neighbours.
    Duration period = Plausible(period_) ? period_ : r.shown.refresh;
    if (anchor_ > Instant{} && r.shown.presented > anchor_) {
        const bool counted = r.shown.sequence > anchorSequence_ && anchorSequence_ > 0;
        const Duration measured = (r.shown.presented - anchor_) / (counted ? static_cast<int64_t>(r.shown.sequence - anchorSequence_) : 1);
        const Duration expected = Plausible(r.shown.refresh) ? r.shown.refresh : period_;
        // Averaged once measured: a nested compositor's frames follow unevenly.
        if (Plausible(measured) && std::chrono::abs(measured - expected) <= expected / 4) {
            period = periodMeasured_ ? period_ + (measured - period_) / 4 : measured;
            periodMeasured_ = true;
        }
    }
    if (r.shown.presented >= anchor_) {
        anchor_ = r.shown.presented;
        anchorSequence_ = r.shown.sequence;
    }
    if (Plausible(period)) period_ = period;
    if (!aimed || period_ <= Duration::zero()) return;

    // Near its aim it made that frame. Later it missed it, though an idle
    // compositor that it found resting starts a frame for it off the grid.
    const Duration aimedLead = r.aimedAt - r.committed;
    const Duration near = Near();
    if (r.shown.presented < r.aimedAt - near) return;  // the grid was off
    if (r.shown.presented - r.aimedAt <= near) {
        // The commit was in its frame that long before the presentation.
        const Duration lead = std::max(r.shown.presented - r.committed, Duration::zero());
        made_ = made_ ? std::min(*made_, lead) : lead;
        if (missed_ >= *made_) missed_ = std::max(*made_ - kResolution, Duration::zero());
    } else {
        Missed(aimedLead);
    }
}

void FrameGrid::Missed(Duration lead)
{
    missed_ = std::max(missed_, lead);
    // A compositor that got slower, or a wake-up that came late: what made
    // it before is doubted, and found again between the miss and a frame.
    if (made_ && *made_ <= missed_) made_.reset();
}

Duration FrameGrid::Near() const { return std::min(kOnTheFrame, period_ / 3); }

bool FrameGrid::OnTheGrid(Instant instant) const
{
    const Duration phase = ((instant - anchor_) % period_ + period_) % period_;
    return std::min(phase, period_ - phase) <= Near();
}

bool FrameGrid::Known(Instant now) const
{
    return Plausible(period_) && anchor_ > Instant{} && now - anchor_ <= kLifetime;
}

Instant FrameGrid::FrameAfter(Instant instant) const
{
    if (instant <= anchor_) return anchor_;
    const int64_t frames = (instant - anchor_ + period_ - Duration(1)) / period_;
    return anchor_ + frames * period_;
}

Duration FrameGrid::Lead() const
{
    // How late most wake-ups come: a rare one far later, on a busy machine,
    // would hold every stimulus that much further ahead of its frame.
    auto recent = lateness_;
    std::nth_element(recent.begin(), recent.end() - 3, recent.end());
    const Duration late = std::min(*(recent.end() - 3), kLatenessHeld);
    return (made_ ? *made_ : period_) + kMargin + late;
}

void FrameGrid::WokeLate(Duration lateness)
{
    lateness_[nextLateness_] = std::max(lateness, Duration::zero());
    nextLateness_ = (nextLateness_ + 1) % lateness_.size();
}

Duration FrameGrid::ProbeLead() const
{
    const Duration made = made_ ? *made_ : period_;
    return Settled() ? made : (made + missed_) / 2;
}

void FrameGrid::Reconsider() { missed_ = std::max(missed_ - kReconsidered, Duration::zero()); }

bool FrameGrid::Settled() const { return made_ && *made_ - missed_ <= kResolution; }
