// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What the controls need of whichever window system the program runs on.
#pragma once

#include <string>

class QWindow;

// Blocks until the window system has handled every request sent so far, so
// that painted pixels are really on their way to the screen: a round trip to
// the X server or to the Wayland compositor. Qt itself would send a Wayland
// request only when its event loop next runs, and a blocking wait comes first.
void SyncWithWindowSystem();

// Where the program's windows are: "x11", "xwayland", or "wayland" with the
// compositor where it is known ("wayland/mutter", "wayland/kwin",
// "wayland/weston"); Qt's own name of its platform elsewhere.
std::string WindowSystemName();

// Tells the desktop that a window just shown is a modal dialog of its parent,
// where the desktop needs telling beyond Qt's own (GNOME's protocol).
void MarkShownWindowModal(QWindow& window);
