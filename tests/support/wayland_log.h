// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a Wayland client's own protocol log (WAYLAND_DEBUG=client) says of its
// windows: which one has the keyboard, and the app_id it gave.
#pragma once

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
