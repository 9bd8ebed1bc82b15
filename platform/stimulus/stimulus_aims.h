// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Whether a wait is worth ending on a compositor's frame: where a stimulus
// aimed at one is shown later after its commit than one committed while the
// compositor rests, the plain wait is the better.
#pragma once

#include <array>
#include <cstddef>

#include "ground/clock.h"

// GNOME 48's compositor shows a commit made while it rests within a
// millisecond, but one aimed at a frame it reported two or three later, or a
// frame late. weston rests until its next refresh, where aiming saves 8 ms.
// Both ways are measured as the waits go, from the compositor's own reports:
// an aimed wait's first commit comes after the rest as a plain wait's stimulus does.
class StimulusAims {
public:
    static constexpr size_t kWeighed = 4;  // the last of each way
    static constexpr size_t kToTell = 3;  // of each way before the plain wait may be chosen
    // Once plain, a wait aims again now and then: the aimed ones may have
    // been a bad start, or the compositor got slower at rest.
    static constexpr int kPlainBeforeRetry = 10;

    // Whether this wait ends on a frame; asked once a wait that could.
    bool Aim();
    // How long after its commit an aimed stimulus was shown.
    void Aimed(Duration shown);
    // How long after its commit a commit made after the compositor's rest was shown.
    void FromRest(Duration shown);

private:
    // The last few of one way, and their mean: a frame drawn late counts
    // as the frame late it makes a time.
    struct Record {
        std::array<Duration, kWeighed> shown{};
        size_t size = 0;
        size_t next = 0;
        void Add(Duration d);
        Duration Mean() const;
    };
    Record aimed_;
    Record fromRest_;
    int plainSince_ = 0;
};
