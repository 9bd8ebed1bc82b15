// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Weston's timeline debug stream.
#include "timeline.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

namespace {

// Strictly later than `at`, so an equal stamp doesn't count. The binary search needs `times` in
// ascending order.
std::optional<double> After(const std::vector<double>& times, double at)
{
    const auto next = std::upper_bound(times.begin(), times.end(), at);
    if (next == times.end()) return std::nullopt;
    return *next;
}

}  // namespace

// Works in a single pass: a surface's description must come before its commits, and a main
// surface's before its sub-surfaces', or they are left out. A file that can't be opened gives an
// empty timeline.
Timeline ReadTimeline(const std::filesystem::path& file, const std::string& title)
{
    static const std::regex surface(R"re("id":([0-9]+), "type":"weston_surface", "desc":"([^"]*)"(, "main_surface":([0-9]+))?)re");
    static const std::regex event(R"re("T":\[([0-9]+), ([0-9]+)\], "N":"([a-z_]+)"(, "ws":([0-9]+))?)re");
    Timeline timeline;
    std::set<std::string> ours;
    std::ifstream in(file);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, surface)) {
            // Xwayland's and native windows alike carry the title in quotes.
            if (m[2].str().find("'" + title + "'") != std::string::npos || (m[4].matched && ours.count(m[4].str())))
                ours.insert(m[1].str());
        } else if (std::regex_search(line, m, event)) {
            // Seconds and nanoseconds to ms: [12, 345678901] becomes 12000 + 345.678901 =
            // 12345.678901.
            const double at = std::stod(m[1].str()) * 1e3 + std::stod(m[2].str()) / 1e6;
            const std::string name = m[3].str();
            // Only commits are filtered by surface; repaints are kept whichever output they name.
            if (name == "core_commit_damage" && m[5].matched && ours.count(m[5].str())) timeline.commits.push_back(at);
            else if (name == "core_repaint_begin") timeline.repaintBegins.push_back(at);
            else if (name == "core_repaint_posted") timeline.repaintsPosted.push_back(at);
        }
    }
    return timeline;
}

// Each lookup starts from the previous one's result, so the chain stays in order; if a link is
// missing there is no frame.
std::optional<TimelineFrame> FrameOfStimulus(const Timeline& timeline, double timerStarted, double seen)
{
    const auto commit = After(timeline.commits, timerStarted);
    if (!commit) return std::nullopt;
    const auto begin = After(timeline.repaintBegins, *commit);
    if (!begin) return std::nullopt;
    const auto posted = After(timeline.repaintsPosted, *begin);
    if (!posted) return std::nullopt;
    // The repaint that put the word on screen is the last one begun before it was seen.
    const auto shown = std::upper_bound(timeline.repaintBegins.begin(), timeline.repaintBegins.end(), seen);
    // With repaints begun at 100, 116 and 133 and `seen` 120, `shown` points at 133 and the one
    // before it is 116. The first test keeps std::prev off begin(). Exact comparison of doubles
    // works as both come from the same vector.
    const bool next = shown != timeline.repaintBegins.begin() && *std::prev(shown) == *begin;
    return TimelineFrame{*commit, *begin, *posted, next};
}
