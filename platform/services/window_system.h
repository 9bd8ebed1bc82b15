// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What the controls need of whichever window system the program runs on.
#pragma once

// Blocks until the window system has handled every request sent so far, so
// that painted pixels are really on their way to the screen: a round trip to
// the X server or to the Wayland compositor. Qt itself would send a Wayland
// request only when its event loop next runs, and a blocking wait comes first.
void SyncWithWindowSystem();
