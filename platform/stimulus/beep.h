// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The default sound: a short tone on a playback stream kept open from start-up,
// natively on PipeWire where it answers, else through PulseAudio's protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ground/clock.h"

class PipeWireOutput;

class Beep {
public:
    Beep();
    ~Beep();
    Beep(const Beep&) = delete;
    Beep& operator=(const Beep&) = delete;

    // Connects to the sound server in the background; returns at once. PULSE_SERVER,
    // where set, chooses PulseAudio's protocol.
    void Connect();
    // Starts the tone and returns at once. Without a sound server that plays it
    // rings the window system's bell, says why once on stderr and tries to connect again.
    void Play();
    // Whether the stream is open and a tone would reach the server.
    bool Ready() const;
    // Whether a connection to PulseAudio's protocol is still being made: false
    // once the server has answered, or failed to.
    bool Connecting() const;
    // A tone may follow within seconds. Between trials the stream rests, so that
    // the sound server and the card can sleep; this gets it running again. On
    // PipeWire that tone's first sample leaves on a whole millisecond
    // `tickPhase` past CLOCK_MONOTONIC's, where the timer's ticks lie.
    void Wake(Duration tickPhase = {});

    enum class Server { None, PipeWire, PulseAudio };
    Server ConnectedTo() const;

private:
    struct Stream;
    std::unique_ptr<PipeWireOutput> pipewire_;
    std::unique_ptr<Stream> stream_;
    bool warned_ = false;
    Duration tickPhase_{};
};

// Told, as each tone is asked for, when its first sample leaves for the
// device, where that is known: the moment a time counts from.
void WhenToneLeaves(std::function<void(Instant leavesAt)> listener);

Beep& DefaultBeep();
