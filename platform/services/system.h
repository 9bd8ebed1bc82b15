// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The operating-system services the program calls directly.
#pragma once

#include <cstdint>
#include <functional>

#include "services/icon.h"

// Blocks the calling thread. Nothing is painted or handled meanwhile; input
// stays queued until the caller returns to the event loop.
void Sleep(uint32_t milliseconds);

// Plays the default sound (type 0) and returns at once.
void MessageBeep(uint32_t type);

// An icon of the program's own resources, by name; empty if there is none.
TIcon LoadIconA(const char* name);

// The number of command-line arguments after the program's name.
int ParamCount();

// Tests record the wait and the beep instead of waiting and sounding; an
// empty function restores the real service.
void ReplaceSleep(std::function<void(uint32_t)> replacement);
void ReplaceMessageBeep(std::function<void(uint32_t)> replacement);
