// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private PulseAudio server with a null sink, and a recorder of its monitor.
#include "support/sound_server.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "support/x_session.h"  // last: X11's macros

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The same rate is written out in the arguments of the null sinks and of both recorders. All must
// agree, or positions in a recording no longer convert to time and the tone search looks at the
// wrong frequency.
constexpr int kRate = 48000;
}

SoundServer::SoundServer(SoundServerKind kind) : kind_(kind)
{
    if (kind == SoundServerKind::PulseAudio) StartPulseAudio();
    else StartPipeWire();
}

void SoundServer::StartPulseAudio()
{
    // Clients find the server by this path, which PulseServer() builds again from the same
    // folders.
    const fs::path socket = Directory() / "pulse" / "native";
    fs::create_directories(socket.parent_path());
    ChildOptions options;
    options.environment = {"HOME=" + Directory().string(), "XDG_RUNTIME_DIR=" + Directory().string(),
                           "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    options.quiet = true;
    // The sink suspends after 1 s without a stream that plays, as a desktop's does after 5.
    processes_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                 "--disable-shm", "--load=module-null-sink sink_name=trovak_test rate=48000",
                                 "--load=module-suspend-on-idle timeout=1",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
        options));
    // Modules load in the order given and the one that makes the socket is last, so the sink is
    // there once the socket is.
    if (!WaitUntil([&] { return fs::exists(socket); }, 5s, 10ms)) throw std::runtime_error("pulseaudio did not start");
}

void SoundServer::StartPipeWire()
{
    const std::string runtime = Directory().string();
    const std::string bus = "unix:path=" + (Directory() / "bus").string();
    ChildOptions options;
    // The bare names are unset, so that nothing inherited leads these processes to another server
    // or display.
    options.environment = {"HOME=" + runtime, "XDG_RUNTIME_DIR=" + runtime, "PIPEWIRE_RUNTIME_DIR=" + runtime,
                           "DBUS_SESSION_BUS_ADDRESS=" + bus, "DISPLAY", "PULSE_SERVER", "PIPEWIRE_REMOTE"};
    options.quiet = true;
    options.stdoutPath = "/dev/null";
    // Starts a process and returns once the given path exists, so each one finds the socket of the
    // one before it.
    const auto start = [&](std::vector<std::string> argv, const fs::path& readyWhen) {
        processes_.push_back(std::make_unique<ChildProcess>(argv, options));
        if (!WaitUntil([&] { return fs::exists(readyWhen); }, 5s, 10ms)) throw std::runtime_error(argv[0] + " did not start");
    };
    // wireplumber wants a session bus; this one is ours alone.
    start({"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork", "--address=" + bus},
          Directory() / "bus");
    start({"pipewire"}, Directory() / "pipewire-0");
    // In this kind there is no sink and no pulse socket, just the bus and pipewire itself.
    if (kind_ == SoundServerKind::PipeWireWithoutSessionManager) return;
    // This path is already there from pipewire, so the wait says nothing about wireplumber; the
    // wait on SinkState() at the end does.
    start({"wireplumber"}, Directory() / "pipewire-0");
    start({"pipewire-pulse"}, Directory() / "pulse" / "native");
    // pw-cli exits once it has asked for the node; object.linger keeps the sink alive after its
    // creator has gone.
    ChildProcess sink({"pw-cli", "create-node", "adapter",
                       "{ factory.name=support.null-audio-sink node.name=trovak_test media.class=Audio/Sink "
                       "object.linger=true audio.rate=48000 audio.position=[ FL FR ] "
                       "session.suspend-timeout-seconds=1 }"},
                      options);
    sink.WaitForExit(10s);
    // Ready once the session manager has taken the sink, and the pulse side shows it.
    if (!WaitUntil([&] { return !SinkState().empty(); }, 5s, 50ms)) throw std::runtime_error("PipeWire has no null sink");
}

SoundServer::~SoundServer()
{
    // Last started, first stopped: each process ends while those it depends on still run, and the
    // bus goes last.
    for (auto process = processes_.rbegin(); process != processes_.rend(); ++process) {
        (*process)->Signal(SIGTERM);
        (*process)->WaitForExit(3s);
    }
}

std::vector<pid_t> SoundServer::ServerPids() const
{
    std::vector<pid_t> pids;
    // For PipeWire the first process is the session bus.
    for (size_t i = kind_ == SoundServerKind::PulseAudio ? 0 : 1; i < processes_.size(); ++i) {
        pids.push_back(processes_[i]->Pid());
    }
    return pids;
}

// A whole "NAME=value" entry for an environment list, not the bare address.
std::string SoundServer::PulseServer() const
{
    return "PULSE_SERVER=unix:" + (Directory() / "pulse" / "native").string();
}

std::vector<std::string> SoundServer::ClientEnvironment() const
{
    // The PipeWire folder does not exist, so a client that tries PipeWire cannot reach a server of
    // the machine and has PulseAudio left.
    if (kind_ == SoundServerKind::PulseAudio) return {PulseServer(), "PIPEWIRE_RUNTIME_DIR=/nonexistent/trovak"};
    return {"PIPEWIRE_RUNTIME_DIR=" + Directory().string(), "PULSE_SERVER", "PIPEWIRE_REMOTE"};
}

// Asks pactl anew at each call. Empty when pactl does not finish in time, the sink is not listed,
// or its line names none of the three states.
std::string SoundServer::SinkState() const
{
    const fs::path listing = Directory() / "sinks.txt";
    ChildOptions options;
    options.environment = {PulseServer(), "HOME=" + Directory().string()};
    options.stdoutPath = listing.string();
    options.quiet = true;
    ChildProcess pactl({"pactl", "list", "short", "sinks"}, options);
    // The listing is read after pactl has exited, as it may be incomplete before.
    if (!pactl.WaitForExit(5s)) return {};
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        if (line.find("trovak_test") == std::string::npos) continue;
        for (const char* state : {"RUNNING", "IDLE", "SUSPENDED"}) {
            if (line.find(state) != std::string::npos) return state;
        }
    }
    return {};
}

// The pulse recorder comes first for each kind of server, and SoFar() and Stop() rely on that;
// PipeWire gets a second, native one with a file of its own.
MonitorRecording::MonitorRecording(const SoundServer& server)
{
    ChildOptions parec;
    parec.environment = {server.PulseServer(), "HOME=" + server.Directory().string()};
    parec.stdoutPath = (server.Directory() / "monitor.raw").string();
    parec.quiet = true;
    recorders_.push_back({parec.stdoutPath,
                          std::make_unique<ChildProcess>(
                              std::vector<std::string>{"parec", "-d", "trovak_test.monitor", "--raw", "--format=s16le",
                                                       "--rate=48000", "--channels=1", "--latency-msec=5"},
                              parec)});
    if (server.Kind() == SoundServerKind::PulseAudio) return;
    ChildOptions native;
    native.environment = server.ClientEnvironment();
    native.stdoutPath = (server.Directory() / "monitor-native.raw").string();
    native.quiet = true;
    recorders_.push_back({native.stdoutPath, std::make_unique<ChildProcess>(
                                                 std::vector<std::string>{"pw-record", "--target", "trovak_test", "-P",
                                                                          "stream.capture.sink=true", "--rate", "48000",
                                                                          "--channels", "1", "--format", "s16", "-"},
                                                 native)});
}

MonitorRecording::~MonitorRecording() = default;

namespace {

std::vector<int16_t> SamplesIn(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two bytes make a sample. An odd last byte, caught while the recorder is still writing, is
    // dropped: 4801 bytes give 2400 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace

void MonitorRecording::WaitUntilRecording()
{
    const auto delivering = [&](const Recorder& recorder) {
        // file_size throws for a missing file, so existence is checked first. 4800 bytes are 2400
        // samples, at 48000 a second 50 ms.
        return fs::exists(recorder.file) && fs::file_size(recorder.file) > 4800;  // 50 ms of silence
    };
    if (!WaitUntil([&] { return std::all_of(recorders_.begin(), recorders_.end(), delivering); }, 5s, 10ms))
        throw std::runtime_error("a recorder of the monitor records nothing");
}

std::vector<int16_t> MonitorRecording::SoFar() const { return SamplesIn(recorders_.front().file); }

std::vector<std::vector<int16_t>> MonitorRecording::StopEach()
{
    // All are signalled before any is waited for, so that the recordings end at nearly the same
    // moment.
    for (Recorder& recorder : recorders_) recorder.process->Signal(SIGINT);
    std::vector<std::vector<int16_t>> recorded;
    for (Recorder& recorder : recorders_) {
        recorder.process->WaitForExit(3s);
        // Leaves a null pointer behind, so StopEach() or Stop() may be called just once; SoFar()
        // reads the file and still works.
        recorder.process.reset();
        recorded.push_back(SamplesIn(recorder.file));
    }
    return recorded;
}

std::vector<int16_t> MonitorRecording::Stop() { return StopEach().front(); }

// True once there are enough bursts and the last is followed by the given number of samples. A
// last burst at 4800 of length 9600 with a silence of 2400 needs 16800 samples. The count must be
// at least 1, since back() needs a burst.
bool BurstsEnded(const std::vector<int16_t>& samples, size_t count, size_t silence)
{
    const auto bursts = FindToneBursts(samples);
    return bursts.size() >= count && bursts.back().start + bursts.back().length + silence <= samples.size();
}

std::vector<ToneBurst> FindToneBursts(const std::vector<int16_t>& samples, double frequency)
{
    // 240 samples, so starts and lengths are multiples of 240.
    constexpr size_t window = kRate / 200;  // 5 ms
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kRate);
    std::vector<ToneBurst> bursts;
    bool inside = false;
    // A remainder shorter than a window is not looked at.
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        // Goertzel: the tone's amplitude in this window.
        double s1 = 0, s2 = 0;
        for (size_t i = start; i < start + window; ++i) {
            const double s0 = samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Rounding can push the power slightly below zero, where sqrt would give NaN. The factor 2
        // / window turns the sum into a peak value: a sine of peak 8000 with whole cycles in the
        // window sums to 960000, which gives 8000 again.
        const double amplitude = 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / window;
        const bool loud = amplitude > 4000.0;
        if (loud && !inside) bursts.push_back({start, 0});
        // Grows the burst to the end of this window: loud windows at 480 and 720 give start 480
        // and length 240, then 480.
        if (loud) bursts.back().length = start + window - bursts.back().start;
        // A single quiet window ends a burst; the next loud one opens another.
        inside = loud;
    }
    return bursts;
}
