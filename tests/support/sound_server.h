// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private PulseAudio server with a null sink, and a recorder of its monitor.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_directory.h"

class SoundServer {
public:
    SoundServer();  // throws when pulseaudio cannot start
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // "PULSE_SERVER=unix:…": what a client needs to reach this server.
    std::string ClientEnvironment() const;
    const std::filesystem::path& Directory() const { return directory_.Path(); }

private:
    TempDirectory directory_{"trovak-pulse"};
    std::unique_ptr<ChildProcess> server_;
};

// Records the null sink's monitor, mono 16-bit at 48 kHz, until Stop().
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    // Blocks until the recorder is connected and delivering samples.
    void WaitUntilRecording();
    std::vector<int16_t> Stop();

private:
    std::filesystem::path file_;
    std::unique_ptr<ChildProcess> recorder_;
};

// Stretches of the recording, in 5 ms windows, where an 880 Hz tone is loud;
// each burst as (first sample, length in samples).
struct ToneBurst {
    size_t start;
    size_t length;
};
std::vector<ToneBurst> FindToneBursts(const std::vector<int16_t>& samples, double frequency = 880.0);
