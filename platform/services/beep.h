// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The default sound: a short tone on a playback stream kept open from start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Beep {
public:
    Beep();
    ~Beep();
    Beep(const Beep&) = delete;
    Beep& operator=(const Beep&) = delete;

    // Connects to the sound server in the background; returns at once.
    void Connect();
    // Starts the tone and returns at once. Without a sound server it rings the
    // window system's bell, says so once on stderr and tries to connect again.
    void Play();
    // Whether the stream is open and a tone would reach the server.
    bool Ready() const;

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool warned_ = false;
};

Beep& DefaultBeep();

// 150 ms of 880 Hz, mono 16-bit at 48 kHz, faded in and out over 5 ms so that
// it does not click.
std::vector<int16_t> BeepTone();
inline constexpr uint32_t kBeepSampleRate = 48000;
