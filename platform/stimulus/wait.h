// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The wait before a stimulus, and what happens during it so that the stimulus
// is prompt when it ends.
#pragma once

#include <cstdint>
#include <functional>

#include "ground/clock.h"

// Blocks the calling thread. Nothing is painted or handled meanwhile; input
// stays queued until the caller returns to the event loop. The wait ends on a
// tick of the timer's grid (tick_grid.h), at most a millisecond after
// `milliseconds`: the timer that starts then counts from it. On a compositor that
// reports its frames it ends, on a tick still, just ahead of the
// first frame's deadline after that (stimulus_frames.h): a frame more at most.
// A fresh press of Space or Enter on the program's windows ends it at once,
// on X11 and on Wayland; the key itself stays queued as every other input.
void Sleep(uint32_t milliseconds);

// Whether Space or Enter, pressed afresh (no held key's repeat), ended the last wait early.
bool KeyCutTheWaitShort();

// When the last wait began; Instant{} before the first. A key
// stamped between it and the timer's start was pressed during the wait.
Instant LastWaitBegan();

// Tests record the wait instead of waiting; an empty function restores the real one.
void ReplaceSleep(std::function<void(uint32_t)> replacement);
// Called by a replacement: a response key ends this wait early.
void CutTheWaitShort();
