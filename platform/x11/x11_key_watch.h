// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Space and Enter pressed on the program's windows, read on an X connection of
// the layer's own: Qt reads its own only once its event loop runs, and the
// wait before a stimulus blocks that loop.
#pragma once

#include <cstdint>

#include "ground/clock.h"

// Begins telling fresh presses on the program's shown windows: a key held down
// now, and its auto-repeats, are not fresh. False off X11, or where no
// connection can be made; nothing is watched then.
bool WatchXKeyboard();
void StopWatchingXKeyboard();

// Blocks until `deadline` (CLOCK_MONOTONIC, ns), or until a fresh press of
// Space or Enter comes while watching. False where there is no watch, having
// done nothing.
bool SleepWatchingXKeyboard(Instant deadline);

// Whether a fresh press of Space or Enter came since the watch began.
bool XResponseKeyPressed();
