// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The beep really reaches a sound server, PulseAudio or PipeWire, rests between
// trials so that the sink can suspend, and without a server that plays the bell rings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "services/beep.h"
#include "support/sound_server.h"

namespace {

using namespace std::chrono_literals;

bool WaitReady(const Beep& beep)
{
    // Generous: four servers starting side by side on two cores take their time.
    for (int i = 0; i < 1000 && !beep.Ready(); ++i) std::this_thread::sleep_for(10ms);
    return beep.Ready();
}

bool WaitForSinkState(const SoundServer& server, const std::string& state, std::chrono::seconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (server.SinkState() != state) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

// This process talks to the given server alone, as the program would in its session.
void UseOnly(const std::vector<std::string>& environment)
{
    for (const std::string& variable : environment) {
        const size_t equals = variable.find('=');
        if (equals == std::string::npos) unsetenv(variable.c_str());
        else setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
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
    void SetUp() override { UseOnly(server.ClientEnvironment()); }
    void TearDown() override { UseOnly({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"}); }

    // One beep: the sink's monitor hears one tone, whole.
    void ExpectOneWholeTone(Beep& beep)
    {
        MonitorRecording recording(server);
        recording.WaitUntilRecording();
        beep.Play();
        std::this_thread::sleep_for(400ms);
        const auto bursts = FindToneBursts(recording.Stop());
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_NEAR(static_cast<double>(bursts[0].length) / 48.0, 150.0, 15.0) << "ms of tone";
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
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(FindToneBursts(recording.Stop()).empty());
}

TEST_P(BeepOnASoundServer, EveryBeepOfASessionSounds)
{
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep));
    MonitorRecording recording(server);
    recording.WaitUntilRecording();
    for (int i = 0; i < 3; ++i) {
        beep.Play();
        std::this_thread::sleep_for(400ms);  // long enough for the stream to run dry between beeps
    }
    const auto bursts = FindToneBursts(recording.Stop());
    ASSERT_EQ(bursts.size(), 3u);
    for (const auto& burst : bursts) EXPECT_NEAR(static_cast<double>(burst.length) / 48.0, 150.0, 15.0);
}

// Between trials the program costs the server and the card nothing; a trial's
// wait wakes the stream, and its tone sounds in full.
TEST_P(BeepOnASoundServer, TheIdleStreamLetsTheSinkSuspendAndAWakeBringsTheToneBack)
{
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep));
    EXPECT_TRUE(WaitForSinkState(server, "SUSPENDED", 30s)) << "the sink stays " << server.SinkState();
    EXPECT_TRUE(beep.Ready()) << "a resting stream still plays";

    beep.Wake();
    std::this_thread::sleep_for(3s);  // the shortest wait before a stimulus
    EXPECT_NE(server.SinkState(), "SUSPENDED") << "a wake leaves the sink asleep";
    ExpectOneWholeTone(beep);
}

INSTANTIATE_TEST_SUITE_P(Servers, BeepOnASoundServer,
                         ::testing::Values(ServerCase{"PulseAudio", SoundServerKind::PulseAudio, Beep::Server::PulseAudio},
                                           ServerCase{"PipeWire", SoundServerKind::PipeWire, Beep::Server::PipeWire}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BeepWithoutASoundServer, RingsTheBellAndSaysSoOnce)
{
    UseOnly(kNoServer);
    Beep beep;
    beep.Connect();
    std::this_thread::sleep_for(100ms);  // the failed connection is reported by libpulse's own thread
    EXPECT_FALSE(beep.Ready());
    ::testing::internal::CaptureStderr();
    beep.Play();
    beep.Play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    UseOnly({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"});
    EXPECT_NE(said.find("zvukový server nie je dostupný"), std::string::npos) << said;
    EXPECT_EQ(said.find("zvukový server", said.find("zvukový server") + 1), std::string::npos) << "said twice";
}

// PipeWire with no session manager is there, and never links the stream to a sink.
TEST(BeepWithoutASoundServer, APipeWireThatDoesNotPlayRingsTheBellAndSaysSo)
{
    SoundServer server(SoundServerKind::PipeWireWithoutSessionManager);
    UseOnly(server.ClientEnvironment());
    Beep beep;
    beep.Connect();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(beep.Ready());
    EXPECT_EQ(beep.ConnectedTo(), Beep::Server::PipeWire);
    ::testing::internal::CaptureStderr();
    beep.Play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    UseOnly({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"});
    EXPECT_NE(said.find("PipeWire neprehráva"), std::string::npos) << said;
}

TEST(BeepWithoutASoundServer, ConnectsOnceAServerAppears)
{
    Beep beep;
    UseOnly(kNoServer);
    beep.Connect();
    std::this_thread::sleep_for(100ms);
    ::testing::internal::CaptureStderr();
    beep.Play();
    ::testing::internal::GetCapturedStderr();
    SoundServer server;
    UseOnly(server.ClientEnvironment());
    beep.Play();  // still the bell, but it tries again
    EXPECT_TRUE(WaitReady(beep));
    UseOnly({"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR"});
}

}  // namespace
