// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A compositor's frames, as its reports on our own commits show them: when the
// next one is presented, and how long before it a commit must arrive to be in it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// One of our commits and the compositor's report on it (CLOCK_MONOTONIC, ns).
struct FrameReport {
    int64_t committed = 0;
    int64_t aimedAt = 0;  // the presentation it was meant to make; 0: none
    int64_t presented = 0;
    int64_t refresh = 0;    // the compositor's period; 0: it does not say
    uint64_t sequence = 0;  // its frame counter; 0: it keeps none
};

class FrameGrid {
public:
    // A report older than this says nothing of the frames now: an idle compositor stops drawing.
    static constexpr int64_t kLifetime = 100'000'000;
    // Leads closer than this are not told apart.
    static constexpr int64_t kResolution = 250'000;
    // Kept on top of the shortest lead that made its frame, against a late
    // wake-up and a compositor's frames that follow a little unevenly.
    static constexpr int64_t kMargin = 750'000;
    // A presentation this near the frame aimed at is that frame, though a
    // busy compositor's may come late (a third of the period where that is less).
    static constexpr int64_t kOnTheFrame = 5'000'000;

    void Report(const FrameReport& report);

    // Whether the frames now are known: a presentation that recent and a plausible period.
    bool Known(int64_t now) const;
    int64_t Period() const { return period_; }
    // The first frame presented after `instant`, on the grid of the last report.
    int64_t FrameAfter(int64_t instant) const;
    // How long before a frame the stimulus is committed: the shortest lead
    // known to make one, with the margin and how late the program has woken lately.
    int64_t Lead() const;
    // A wake-up for a commit came this long after it was due. The lead holds
    // the third latest of the last 16, up to kLatenessHeld.
    void WokeLate(int64_t lateness);
    static constexpr int64_t kLatenessHeld = 2'000'000;
    // The lead a commit that tells more should have: halfway between the
    // longest that missed and the shortest that made it.
    int64_t ProbeLead() const;
    // Whether some lead is known to make a frame.
    bool Learnt() const { return made_.has_value(); }
    // Whether the leads are known to within the resolution.
    bool Settled() const;
    // Doubts the longest lead that missed, by kReconsidered: a miss may have
    // been a late wake-up, or a compositor that drew late once.
    static constexpr int64_t kReconsidered = 1'000'000;
    void Reconsider();

private:
    void Missed(int64_t lead);
    int64_t Near() const;
    bool OnTheGrid(int64_t instant) const;

    int64_t anchor_ = 0;  // the last presentation
    uint64_t anchorSequence_ = 0;
    int64_t period_ = 0;
    bool periodMeasured_ = false;  // from frames, not only reported
    std::optional<int64_t> made_;  // the shortest lead that made its frame
    int64_t missed_ = 0;           // the longest that missed it
    std::array<int64_t, 16> lateness_{};  // the last wake-ups'
    size_t nextLateness_ = 0;
};
