// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Colours by name, as 0xRRGGBB; clBtnFace and clWindowText follow the desktop.
#pragma once

#include <cstdint>

enum TColor : uint32_t {
    clBlack = 0x000000,
    clWhite = 0xFFFFFF,
    clGray = 0x808080,
    clGreen = 0x008000,
    clRed = 0xFF0000,
    clNavy = 0x000080,
    clMaroon = 0x800000,
    clSilver = 0xC0C0C0,
    // Not RGB: resolved from the desktop's palette when used.
    clBtnFace = 0x80000000,
    clWindowText = 0x80000001,
};
