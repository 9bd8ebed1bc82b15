// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Space and Enter pressed on the program's windows, as the compositor tells a
// keyboard of the layer's own on its queue: Qt's keyboard hears them only once
// the event loop runs, and the wait before a stimulus blocks that loop.
#pragma once

// Begins telling fresh presses: the compositor sends each key to every
// keyboard of the client it has given the focus. False off Wayland, or where
// the compositor has no seat; nothing is watched then.
bool WatchWaylandKeyboard();
void StopWatchingWaylandKeyboard();

// Whether a fresh press of Space or Enter came since the watch began, as far
// as the layer's events have been dispatched.
bool WaylandResponseKeyPressed();
