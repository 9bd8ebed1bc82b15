// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private PulseAudio server with a null sink, and a recorder of its monitor.
#include "support/sound_server.h"

#include <signal.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
constexpr int kRate = 48000;
}

SoundServer::SoundServer()
{
    const fs::path socket = Directory() / "native";
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                 "--disable-shm", "--load=module-null-sink sink_name=trovak_test rate=48000",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
        [&] {
            ChildOptions options;
            options.environment = {"HOME=" + Directory().string(), "XDG_RUNTIME_DIR=" + Directory().string(),
                                   "DBUS_SESSION_BUS_ADDRESS=disabled:"};
            options.quiet = true;
            return options;
        }());
    for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(10ms);
    if (!fs::exists(socket)) throw std::runtime_error("pulseaudio did not start");
}

SoundServer::~SoundServer()
{
    server_->Signal(SIGTERM);
    server_->WaitForExit(3s);
    server_.reset();
}

std::string SoundServer::ClientEnvironment() const { return "PULSE_SERVER=unix:" + (Directory() / "native").string(); }

MonitorRecording::MonitorRecording(const SoundServer& server) : file_(server.Directory() / "monitor.raw")
{
    recorder_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"parec", "-d", "trovak_test.monitor", "--raw", "--format=s16le", "--rate=48000",
                                 "--channels=1", "--latency-msec=5"},
        [&] {
            ChildOptions options;
            options.environment = {server.ClientEnvironment(), "HOME=" + server.Directory().string()};
            options.stdoutPath = file_.string();
            options.quiet = true;
            return options;
        }());
}

MonitorRecording::~MonitorRecording() = default;

void MonitorRecording::WaitUntilRecording()
{
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(file_) && fs::file_size(file_) > 4800) return;  // 50 ms of silence
        std::this_thread::sleep_for(10ms);
    }
    throw std::runtime_error("parec records nothing");
}

std::vector<int16_t> MonitorRecording::Stop()
{
    recorder_->Signal(SIGINT);
    recorder_->WaitForExit(3s);
    recorder_.reset();
    std::ifstream in(file_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::vector<ToneBurst> FindToneBursts(const std::vector<int16_t>& samples, double frequency)
{
    constexpr size_t window = kRate / 200;  // 5 ms
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kRate);
    std::vector<ToneBurst> bursts;
    bool inside = false;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        // Goertzel: the tone's amplitude in this window.
        double s1 = 0, s2 = 0;
        for (size_t i = start; i < start + window; ++i) {
            const double s0 = samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double amplitude = 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / window;
        const bool loud = amplitude > 4000.0;
        if (loud && !inside) bursts.push_back({start, 0});
        if (loud) bursts.back().length = start + window - bursts.back().start;
        inside = loud;
    }
    return bursts;
}
