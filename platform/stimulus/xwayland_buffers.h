// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Xwayland lets go of a window's idle buffers one second after the compositor
// gave them back. A stimulus after the multi-second wait would then wait for a
// new window-sized buffer to be made and filled before it reached the
// compositor. An unchanged pixel copied onto itself now and then during the
// wait keeps a buffer in use, and changes nothing anyone sees.
#pragma once

#include <cstdint>
#include <vector>

// When, in milliseconds after a wait of `waitMs` began, to touch the windows:
// never more than half a second apart, the last a quarter of a second before
// the end, so that the compositor is idle again when the stimulus comes.
std::vector<uint32_t> BufferKeepAliveTimes(uint32_t waitMs);

// Copies one pixel of every shown top-level window onto itself. Does nothing off X11.
void KeepWindowBuffersInUse();
