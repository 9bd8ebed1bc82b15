// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The beep really reaches a sound server, PulseAudio or PipeWire, rests between
// trials so that the sink can suspend, and without a server that plays the bell rings.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "stimulus/beep.h"
#include "support/environment.h"
#include "support/sound_server.h"
#include "support/x_session.h"

namespace {

using namespace std::chrono_literals;

bool WaitReady(const Beep& beep)
{
    // Generous: four servers starting side by side on two cores take their time.
    return WaitUntil([&] { return beep.Ready(); }, 10s, 10ms);
}

bool WaitForSinkState(const SoundServer& server, const std::function<bool(const std::string&)>& state,
                      std::chrono::seconds timeout)
{
    return WaitUntil([&] { return state(server.SinkState()); }, timeout, 100ms);
}

constexpr size_t kSamplesPerMs = 48;

// `count` tones, each heard whole: 150 ms of it, in one piece, by one recorder at least.
void ExpectWholeTones(const std::vector<std::vector<int16_t>>& recordings, size_t count)
{
    std::vector<std::vector<ToneBurst>> heard;
    for (const auto& samples : recordings) heard.push_back(FindToneBursts(samples));
    for (size_t tone = 0; tone < count; ++tone) {
        bool whole = false;
        std::string heardAs;
        for (const auto& bursts : heard) {
            if (bursts.size() != count) {
                heardAs += " " + std::to_string(bursts.size()) + " tones;";
                continue;
            }
            const double ms = static_cast<double>(bursts[tone].length) / kSamplesPerMs;
            whole = whole || std::abs(ms - 150.0) <= 15.0;
            heardAs += " " + std::to_string(ms) + " ms;";
        }
        EXPECT_TRUE(whole) << "tone " << tone + 1 << " of " << count << " heard as" << heardAs;
    }
}

const std::vector<std::string> kNoServer = {"PULSE_SERVER=unix:/nonexistent/trovak/native",
                                            "PIPEWIRE_RUNTIME_DIR=/nonexistent/trovak"};

struct ServerCase {
    const char* name;
    SoundServerKind kind;
    Beep::Server connectsTo;
};

class BeepOnASoundServer : public ::testing::TestWithParam<ServerCase> {
protected:
    SoundServer server{GetParam().kind};
    void SetUp() override { UseEnvironment(server.ClientEnvironment()); }
    void TearDown() override { UseEnvironment({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"}); }

    // One beep: the sink's monitor hears one tone, whole, and then silence.
    void ExpectOneWholeTone(Beep& beep)
    {
        MonitorRecording recording(server);
        recording.WaitUntilRecording();
        beep.Play();
        EXPECT_TRUE(WaitUntil([&] { return BurstsEnded(recording.SoFar(), 1, 100 * kSamplesPerMs); }, 5s, 20ms))
            << "no whole tone";
        ExpectWholeTones(recording.StopEach(), 1);
    }
};

TEST_P(BeepOnASoundServer, TheToneIsInTheRecording)
{
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep)) << "no stream to the server";
    EXPECT_EQ(beep.ConnectedTo(), GetParam().connectsTo);
    ExpectOneWholeTone(beep);
}

// The stream is readied with a write of its own; nothing of it may be heard.
TEST_P(BeepOnASoundServer, OpeningTheStreamIsSilent)
{
    MonitorRecording recording(server);
    recording.WaitUntilRecording();
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep));
    // What the sink plays in the next 300 ms, by the recording's own clock.
    const size_t ready = recording.SoFar().size();
    EXPECT_TRUE(WaitUntil([&] { return recording.SoFar().size() >= ready + 300 * kSamplesPerMs; }, 5s, 20ms));
    for (const auto& samples : recording.StopEach()) EXPECT_TRUE(FindToneBursts(samples).empty());
}

TEST_P(BeepOnASoundServer, EveryBeepOfASessionSounds)
{
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep));
    MonitorRecording recording(server);
    recording.WaitUntilRecording();
    for (size_t i = 1; i <= 3; ++i) {
        beep.Play();
        // The next beep once the stream has run dry: 200 ms of silence after this tone.
        EXPECT_TRUE(WaitUntil([&] { return BurstsEnded(recording.SoFar(), i, 200 * kSamplesPerMs); }, 5s, 20ms))
            << "beep " << i;
    }
    ExpectWholeTones(recording.StopEach(), 3);
}

// Between trials the program costs the server and the card nothing; a trial's
// wait wakes the stream, and its tone sounds in full.
TEST_P(BeepOnASoundServer, TheIdleStreamLetsTheSinkSuspendAndAWakeBringsTheToneBack)
{
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep));
    EXPECT_TRUE(WaitForSinkState(server, [](const std::string& s) { return s == "SUSPENDED"; }, 30s))
        << "the sink stays " << server.SinkState();
    EXPECT_TRUE(beep.Ready()) << "a resting stream still plays";

    const auto woken = std::chrono::steady_clock::now();
    beep.Wake();
    EXPECT_TRUE(WaitForSinkState(server, [](const std::string& s) { return s != "SUSPENDED"; }, 3s))
        << "a wake leaves the sink asleep";
    std::this_thread::sleep_until(woken + 3s);  // the shortest wait before a stimulus, which the tone comes after
    ExpectOneWholeTone(beep);
}

INSTANTIATE_TEST_SUITE_P(Servers, BeepOnASoundServer,
                         ::testing::Values(ServerCase{"PulseAudio", SoundServerKind::PulseAudio, Beep::Server::PulseAudio},
                                           ServerCase{"PipeWire", SoundServerKind::PipeWire, Beep::Server::PipeWire}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BeepWithoutASoundServer, RingsTheBellAndSaysSoOnce)
{
    UseEnvironment(kNoServer);
    Beep beep;
    beep.Connect();
    // libpulse's own thread finds out that nobody answers.
    EXPECT_TRUE(WaitUntil([&] { return !beep.Connecting(); }, 5s));
    EXPECT_FALSE(beep.Ready());
    ::testing::internal::CaptureStderr();
    beep.Play();
    beep.Play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    UseEnvironment({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"});
    EXPECT_NE(said.find("zvukový server nie je dostupný"), std::string::npos) << said;
    EXPECT_EQ(said.find("zvukový server", said.find("zvukový server") + 1), std::string::npos) << "said twice";
}

// PipeWire with no session manager is there, and never links the stream to a sink.
TEST(BeepWithoutASoundServer, APipeWireThatDoesNotPlayRingsTheBellAndSaysSo)
{
    SoundServer server(SoundServerKind::PipeWireWithoutSessionManager);
    UseEnvironment(server.ClientEnvironment());
    Beep beep;
    beep.Connect();
    EXPECT_FALSE(beep.Ready());
    EXPECT_EQ(beep.ConnectedTo(), Beep::Server::PipeWire);
    ::testing::internal::CaptureStderr();
    beep.Play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    UseEnvironment({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"});
    EXPECT_NE(said.find("PipeWire neprehráva"), std::string::npos) << said;
}

TEST(BeepWithoutASoundServer, ConnectsOnceAServerAppears)
{
    Beep beep;
    UseEnvironment(kNoServer);
    beep.Connect();
    EXPECT_TRUE(WaitUntil([&] { return !beep.Connecting(); }, 5s));
    ::testing::internal::CaptureStderr();
    beep.Play();
    ::testing::internal::GetCapturedStderr();
    SoundServer server;
    UseEnvironment(server.ClientEnvironment());
    beep.Play();  // still the bell, but it tries again
    EXPECT_TRUE(WaitReady(beep));
    UseEnvironment({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"});
}

}  // namespace
