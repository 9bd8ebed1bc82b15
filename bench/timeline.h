// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Weston's timeline debug stream, as `weston-debug timeline` writes it: one
// JSON object a line, stamped on CLOCK_MONOTONIC.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Timeline {
    std::vector<double> commits;         // ms: commits of the window's surfaces, its sub-surfaces among them
    std::vector<double> repaintBegins;   // ms: the output starts a repaint
    std::vector<double> repaintsPosted;  // ms: the output has sent that repaint's pixels on
};

// The commits of surfaces whose description names `title`, and of their sub-surfaces.
Timeline ReadTimeline(const std::filesystem::path& file, const std::string& title);

// How a stimulus went through weston: the first commit of the window after the
// timer started, the first repaint that began after it, and when that repaint's
// pixels were posted.
struct TimelineFrame {
    double commit = 0, repaintBegin = 0, posted = 0;
    bool inNextRepaint = false;  // the word was first seen in that very repaint
};
std::optional<TimelineFrame> FrameOfStimulus(const Timeline& timeline, double timerStarted, double seen);
