// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Small services of the window system that several controls share.
#pragma once

struct xcb_connection_t;

// Qt's own connection to the X server; null off X11.
xcb_connection_t* XcbConnection();

// Whether the program's X server is Xwayland.
bool OnXwayland();

// Blocks until the X server has processed every request sent so far. Does nothing off X11.
void SyncWithXServer();

// The X server tells every client when the core keyboard's source device
// changes, which it does at the first key a new client sees, and Qt then
// fetches and compiles the whole keymap, some fourteen round trips, before it
// delivers that key, and the first response of a session would count them.
// Stops that notification; a real change of the keymap (setxkbmap, xmodmap) still
// reaches Qt as a map notification. The program reads only Space and Enter,
// whose key codes no layout moves. Does nothing off X11.
void KeepKeymapOnKeyboardSwitch();
