// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The beep really reaches a sound server, and without one the bell rings.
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
    for (int i = 0; i < 300 && !beep.Ready(); ++i) std::this_thread::sleep_for(10ms);
    return beep.Ready();
}

class BeepOnASoundServer : public ::testing::Test {
protected:
    SoundServer server;
    void SetUp() override { setenv("PULSE_SERVER", server.ClientEnvironment().substr(13).c_str(), 1); }
    void TearDown() override { unsetenv("PULSE_SERVER"); }
};

TEST_F(BeepOnASoundServer, TheToneIsInTheRecording)
{
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep)) << "no stream to the server";
    MonitorRecording recording(server);
    recording.WaitUntilRecording();
    beep.Play();
    std::this_thread::sleep_for(400ms);
    const auto bursts = FindToneBursts(recording.Stop());
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(static_cast<double>(bursts[0].length) / 48.0, 150.0, 15.0) << "ms of tone";
}

// The stream is readied with a write of its own; nothing of it may be heard.
TEST_F(BeepOnASoundServer, OpeningTheStreamIsSilent)
{
    MonitorRecording recording(server);
    recording.WaitUntilRecording();
    Beep beep;
    beep.Connect();
    ASSERT_TRUE(WaitReady(beep));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(FindToneBursts(recording.Stop()).empty());
}

TEST_F(BeepOnASoundServer, EveryBeepOfASessionSounds)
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

TEST(BeepWithoutASoundServer, RingsTheBellAndSaysSoOnce)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/trovak/native", 1);
    Beep beep;
    beep.Connect();
    std::this_thread::sleep_for(100ms);  // the failed connection is reported by libpulse's own thread
    EXPECT_FALSE(beep.Ready());
    ::testing::internal::CaptureStderr();
    beep.Play();
    beep.Play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    unsetenv("PULSE_SERVER");
    EXPECT_NE(said.find("zvukový server nie je dostupný"), std::string::npos) << said;
    EXPECT_EQ(said.find("zvukový server", said.find("zvukový server") + 1), std::string::npos) << "said twice";
}

TEST(BeepWithoutASoundServer, ConnectsOnceAServerAppears)
{
    Beep beep;
    setenv("PULSE_SERVER", "unix:/nonexistent/trovak/native", 1);
    beep.Connect();
    std::this_thread::sleep_for(100ms);
    ::testing::internal::CaptureStderr();
    beep.Play();
    ::testing::internal::GetCapturedStderr();
    SoundServer server;
    setenv("PULSE_SERVER", server.ClientEnvironment().substr(13).c_str(), 1);
    beep.Play();  // still the bell, but it tries again
    EXPECT_TRUE(WaitReady(beep));
    unsetenv("PULSE_SERVER");
}

}  // namespace
