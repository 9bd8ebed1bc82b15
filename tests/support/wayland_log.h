// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a Wayland client's own protocol log (WAYLAND_DEBUG=client) says of its
// windows: which one has the keyboard, and the app_id it gave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct KeyboardFocus {
    std::string title;  // of the window that has the keyboard now; empty when none has
    int entries = 0;    // how often the keyboard has entered a window with the title asked about
};

// From the log so far: the keyboard's window now, and how often it entered a window titled `title`.
KeyboardFocus KeyboardFocusIn(const std::string& log, const std::string& title);

// Every app_id the client set, in order.
std::vector<std::string> AppIdsIn(const std::string& log);

// The toplevel windows with this title that are open now, each by a name of its
// own: its id in the log, which a later window may take again, and how many
// windows have had that id.
std::vector<std::string> OpenWindowsIn(const std::string& log, const std::string& title);

// A window's surface and the window geometry it gave, in its own logical pixels.
struct SurfaceSpot {
    std::string title;
    double pointerX = 0, pointerY = 0;  // where the pointer is on the surface
    int moves = 0;  // pointer motions and entries told so far, on any surface: a newer one is a new place
    int geometryX = 0, geometryY = 0, geometryWidth = 0, geometryHeight = 0;
    bool serverDecorated = false;  // the compositor draws its frame, outside the window geometry
};
// Where the pointer last is over one of the client's windows, as the compositor
// told the client; nullopt when it is over none of them.
std::optional<SurfaceSpot> PointerSpotIn(const std::string& log);
// The same, only over a window with this title.
std::optional<SurfaceSpot> PointerOverWindowIn(const std::string& log, const std::string& title);

// The compositor's report on one commit the client asked about (wp_presentation).
struct CommitReport {
    std::string surface, buffer;  // the buffer the commit put on the surface; empty: none new
    std::optional<int64_t> presented;  // ns on the compositor's presentation clock; nullopt: not shown, or not yet told
    int64_t refresh = 0;
};
// Every report asked for, in the order of the commits.
std::vector<CommitReport> CommitReportsIn(const std::string& log);
