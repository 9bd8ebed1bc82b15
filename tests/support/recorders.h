// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Stand-ins for the message boxes, the wait and the beep: they record and
// return at once. The program's files go to a data folder of the test's own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ground/clock.h"
#include "services/message_box.h"
#include "stimulus/message_beep.h"
#include "stimulus/tick_grid.h"
#include "stimulus/timer.h"
#include "stimulus/wait.h"
#include "support/temp_directory.h"

struct Recorders {
    std::vector<std::string> messages;  // information boxes, in order
    std::vector<std::string> errors;    // error boxes, in order
    std::vector<uint32_t> sleeps;
    int beeps = 0;
    // The clocks stand still where a test puts them, so that no count depends on how long a test takes.
    ClockReading clock{};
    TempDirectory dataHome{"trovak-unit"};
    std::optional<std::string> previousDataHome;

    Recorders()
    {
        if (const char* before = std::getenv("XDG_DATA_HOME")) previousDataHome = before;
        setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
        ReplaceMessageBoxes([this](MessageKind kind, const std::string& text) {
            (kind == MessageKind::Error ? errors : messages).push_back(text);
        });
        ReplaceSleep([this](uint32_t ms) {
            sleeps.push_back(ms);
            // The wait takes its time on the test's clock, and ends on a tick as the real one does.
            const Instant end = StampTickGrid().AtOrAfter(clock.monotonic + std::chrono::milliseconds(ms));
            clock.raw += end - clock.monotonic;
            clock.realtime += end - clock.monotonic;
            clock.monotonic = end;
        });
        ReplaceMessageBeep([this](uint32_t) { ++beeps; });
        UseManualTimers(true);
        ReplaceClocks([this] { return clock; });
    }
    ~Recorders()
    {
        ReplaceMessageBoxes(nullptr);
        ReplaceSleep(nullptr);
        ReplaceMessageBeep(nullptr);
        UseManualTimers(false);
        ReplaceClocks(nullptr);
        if (previousDataHome) setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    Recorders(const Recorders&) = delete;
    Recorders& operator=(const Recorders&) = delete;
};
