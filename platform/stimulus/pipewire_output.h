// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The beep's tone on a native PipeWire stream. Through PipeWire's pulse server
// a stream can't ask for less than about 5 ms per graph cycle, and its tone
// starts two cycles after the write; a native node asks for a short cycle, and
// puts the tone's first sample where it leaves at a moment chosen ahead.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ground/clock.h"

class PipeWireOutput {
public:
    // Null where no PipeWire server answers.
    static std::unique_ptr<PipeWireOutput> Connect(std::vector<int16_t> tone);
    ~PipeWireOutput();
    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;

    // Linked to a sink, so that a tone would be heard: running or resting.
    bool Ready() const;
    // Whether the server is still there; without a session manager it may be
    // there and never link the stream.
    bool Connected() const;
    struct Tone {
        bool played = false;  // false where it can't be heard
        // When its first sample leaves for the device: on
        // a whole millisecond `tickPhase` past the clock's, a fixed whole number
        // of milliseconds after Play() began (tone_schedule.h). Nullopt where the
        // graph's clock is not known yet: it then starts at the next cycle.
        std::optional<Instant> leavesAt;
    };
    Tone Play(Duration tickPhase);
    // A tone may follow within seconds: the graph runs again.
    void Wake();

private:
    struct Node;
    explicit PipeWireOutput(std::unique_ptr<Node> node);
    std::unique_ptr<Node> node_;
};
