// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Whether a wait is worth ending on a compositor's frame, from how the stimuli
// aimed at one met it.
#pragma once

#include <array>
#include <cstddef>

// GNOME 48's compositor reports frames that its next ones don't keep to: it
// shows a stimulus aimed at one of them now at once, now a frame late. Where
// aimed stimuli keep missing, the wait ends after its own length; now and
// then it aims again, and aims on once that keeps working.
class StimulusAims {
public:
    static constexpr size_t kWeighed = 4;  // the last aimed stimuli
    static constexpr size_t kMissesToStop = 2;  // of those, shown off their frame
    static constexpr int kPlainBeforeRetry = 15;  // waits, once stopped

    // Whether this wait ends on a frame; asked once a wait that could.
    bool Aim();
    // An aimed stimulus was shown in its frame, or not.
    void Met(bool onItsFrame);

private:
    std::array<bool, kWeighed> missed_{};
    size_t next_ = 0;
    int plainSince_ = 0;
};
