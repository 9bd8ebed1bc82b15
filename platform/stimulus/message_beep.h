// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The system's default sound, as the program asks for it: the sound test's stimulus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Plays the default sound (type 0) and returns at once.
void MessageBeep(uint32_t type);
// What plays it: "pipewire", "pulseaudio", or "bell" where no sound server does.
std::string SoundOutputName();

// Tests record the beep instead of sounding it; an empty function restores the real service.
void ReplaceMessageBeep(std::function<void(uint32_t)> replacement);
