// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private sound server, PulseAudio or PipeWire, with a null sink named
// trovak_test, and a recorder of its monitor.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/child_process.h"
#include "support/temp_directory.h"

// The last: PipeWire with no session manager, which links no stream to a sink.
enum class SoundServerKind { PulseAudio, PipeWire, PipeWireWithoutSessionManager };

class SoundServer {
public:
    // PipeWire comes as a desktop has it: pipewire, wireplumber on a session bus of
    // its own, and pipewire-pulse. Throws when a server cannot start.
    explicit SoundServer(SoundServerKind kind = SoundServerKind::PulseAudio);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    SoundServerKind Kind() const { return kind_; }
    // What a client needs to reach this server, and only it: "NAME=value", or
    // "NAME" for a variable to unset.
    std::vector<std::string> ClientEnvironment() const;
    // "PULSE_SERVER=unix:…": the pulse protocol, which both servers speak.
    std::string PulseServer() const;
    const std::filesystem::path& Directory() const { return directory_.Path(); }
    // The null sink's state as pactl names it: RUNNING, IDLE or SUSPENDED.
    std::string SinkState() const;
    // The processes that serve sound (not the session bus): pulseaudio, or
    // pipewire, wireplumber and pipewire-pulse.
    std::vector<pid_t> ServerPids() const;

private:
    void StartPulseAudio();
    void StartPipeWire();

    SoundServerKind kind_;
    TempDirectory directory_{"trovak-sound"};
    std::vector<std::unique_ptr<ChildProcess>> processes_;  // started in order, stopped in reverse
};

// Records the null sink's monitor, mono 16-bit at 48 kHz, until Stop(). On
// PipeWire a second recorder, native, records it beside parec: a recorder that
// misses one of the graph's short cycles loses that cycle's samples, and two
// seldom miss the same one. A cycle the sink itself missed is in both.
class MonitorRecording {
public:
    explicit MonitorRecording(const SoundServer& server);
    ~MonitorRecording();
    // Blocks until the recorder is connected and delivering samples.
    void WaitUntilRecording();
    // What parec has recorded so far; it goes on recording.
    std::vector<int16_t> SoFar() const;
    std::vector<int16_t> Stop();
    // What each recorder recorded, parec's first.
    std::vector<std::vector<int16_t>> StopEach();

private:
    struct Recorder {
        std::filesystem::path file;
        std::unique_ptr<ChildProcess> process;
    };
    std::vector<Recorder> recorders_;
};

// Stretches of the recording, in 5 ms windows, where an 880 Hz tone is loud;
// each burst as (first sample, length in samples).
struct ToneBurst {
    size_t start;
    size_t length;
};
std::vector<ToneBurst> FindToneBursts(const std::vector<int16_t>& samples, double frequency = 880.0);

// Whether the recording holds `count` bursts, the last followed by `silence` samples without the tone.
bool BurstsEnded(const std::vector<int16_t>& samples, size_t count, size_t silence);
