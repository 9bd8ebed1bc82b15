// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The compositor's report of when it showed a commit, and its frames' period (wp_presentation).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ground/clock.h"

struct wl_surface;

struct Presentation {
    Instant presented{};  // Instant{}: on a clock the program cannot read
    Duration refresh{};   // zero: the compositor does not say
    uint64_t sequence = 0;  // the output's frame counter; 0: none
};

// Asks for the report on the next commit of `surface`, a surface made on the
// layer's queue. `done` gets it on the thread that dispatches that queue, or
// nullopt if the commit was never shown. False where the compositor has no
// wp_presentation.
bool AskWhenPresented(wl_surface* surface, std::function<void(std::optional<Presentation>)> done);

// Lets go of the reports still awaited, before the connection goes.
void ForgetPresentationReports();
