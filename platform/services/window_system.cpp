// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What the controls need of whichever window system the program runs on.
#include "services/window_system.h"

#include "wayland/wayland_display.h"
#include "x11/xcb_connection.h"

void SyncWithWindowSystem()
{
    SyncWithXServer();
    RoundTripWithCompositor();
}
