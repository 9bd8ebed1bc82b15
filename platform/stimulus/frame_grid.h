// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A compositor's frames, as its reports on our own commits show them: when the
// next one is presented, and how long before it a commit must arrive to be in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ground/clock.h"
#include "wayland/presentation.h"

// One of our commits and the compositor's report on it.
struct FrameReport {
    Instant committed{};
    Instant aimedAt{};  // the presentation it was meant to make; Instant{}: none
    Presentation shown{};  // shown.presented Instant{}: never shown
};

class FrameGrid {
public:
    // A report older than this says nothing of the frames now: an idle compositor stops drawing.
    static constexpr Duration kLifetime = std::chrono::milliseconds(100);
    // Leads closer than this are not told apart.
    static constexpr Duration kResolution = std::chrono::microseconds(250);
    // Kept on top of the shortest lead that made its frame, against a late
    // wake-up and a compositor's frames that follow a little unevenly.
    static constexpr Duration kMargin = std::chrono::microseconds(750);
    // A presentation this near the frame aimed at is that frame, though a
    // busy compositor's may come late (a third of the period where that is less).
    static constexpr Duration kOnTheFrame = std::chrono::milliseconds(5);

    void Report(const FrameReport& report);

    // Whether the frames now are known: a presentation that recent and a plausible period.
    bool Known(Instant now) const;
    Duration Period() const { return period_; }
    // The first frame presented after `instant`, on the grid of the last report.
    Instant FrameAfter(Instant instant) const;
    // How long before a frame the stimulus is committed: the shortest lead
    // known to make one, with the margin and how late the program has woken lately.
    Duration Lead() const;
    // A wake-up for a commit came this long after it was due. The lead holds
    // the third latest of the last 16, up to kLatenessHeld.
    void WokeLate(Duration lateness);
    static constexpr Duration kLatenessHeld = std::chrono::milliseconds(2);
    // The lead a commit that tells more should have: halfway between the
    // longest that missed and the shortest that made it.
    Duration ProbeLead() const;
    // Whether some lead is known to make a frame.
    bool Learnt() const { return made_.has_value(); }
    // Whether the leads are known to within the resolution.
    bool Settled() const;
    // Doubts the longest lead that missed, by kReconsidered: a miss may have
    // been a late wake-up, or a compositor that drew late once.
    static constexpr Duration kReconsidered = std::chrono::milliseconds(1);
    void Reconsider();

private:
    void Missed(Duration lead);
    Duration Near() const;
    bool OnTheGrid(Instant instant) const;

    Instant anchor_{};  // the last presentation
    uint64_t anchorSequence_ = 0;
    Duration period_{};
    bool periodMeasured_ = false;   // from frames, not only reported
    std::optional<Duration> made_;  // the shortest lead that made its frame
    Duration missed_{};             // the longest that missed it
    std::array<Duration, 16> lateness_{};  // the last wake-ups'
    size_t nextLateness_ = 0;
};
