// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Qt's key codes mapped to the 16-bit virtual-key codes the program expects.
#pragma once

#include <cstdint>

inline constexpr uint16_t VK_RETURN = 13;
inline constexpr uint16_t VK_SPACE = 32;

// 0 for keys that have no virtual-key code here.
uint16_t VirtualKeyOf(int qtKey);
