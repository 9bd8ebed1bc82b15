// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The wait before a stimulus, and what happens during it so that the stimulus
// is prompt when it ends.
#pragma once

#include <cstdint>
#include <functional>

// Blocks the calling thread. Nothing is painted or handled meanwhile; input
// stays queued until the caller returns to the event loop.
void Sleep(uint32_t milliseconds);

// Tests record the wait instead of waiting; an empty function restores the real one.
void ReplaceSleep(std::function<void(uint32_t)> replacement);
