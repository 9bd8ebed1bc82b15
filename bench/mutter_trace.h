// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// mutter's trace (MUTTER_DEBUG_TRACE_FILE): a sysprof capture, whose marks
// carry CLOCK_MONOTONIC times, read into the frames it shows.
#pragma once

#include <filesystem>

#include "timeline.h"

// Surface commits, frame clock dispatches (a frame's start) and presentations,
// in ms. The commits are of every surface: the bench's session has one client.
Timeline ReadMutterTrace(const std::filesystem::path& file);
