// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Stand-ins for the message boxes, the wait and the beep: they record and return at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/message_box.h"
#include "services/system.h"
#include "stimulus/wait.h"
#include "stimulus/timer.h"

struct Recorders {
    std::vector<std::string> messages;  // information boxes, in order
    std::vector<std::string> errors;    // error boxes, in order
    std::vector<uint32_t> sleeps;
    int beeps = 0;

    Recorders()
    {
        ReplaceMessageBoxes([this](MessageKind kind, const std::string& text) {
            (kind == MessageKind::Error ? errors : messages).push_back(text);
        });
        ReplaceSleep([this](uint32_t ms) { sleeps.push_back(ms); });
        ReplaceMessageBeep([this](uint32_t) { ++beeps; });
        UseManualTimers(true);
    }
    ~Recorders()
    {
        ReplaceMessageBoxes(nullptr);
        ReplaceSleep(nullptr);
        ReplaceMessageBeep(nullptr);
        UseManualTimers(false);
    }
    Recorders(const Recorders&) = delete;
    Recorders& operator=(const Recorders&) = delete;
};
