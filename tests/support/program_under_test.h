// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The program the end-to-end tests start, and how they tell its pixels apart.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

// The build's program, or another copy of it (TROVAK_UNDER_TEST), such as one installed from the package.
inline std::string Executable()
{
    const char* other = std::getenv("TROVAK_UNDER_TEST");
    return other && *other ? other : TROVAK_EXECUTABLE;
}

// The word's and the panel's text against the window's grey: each of red, green and blue below 80.
inline bool IsDark(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 80 && ((pixel >> 8) & 0xFF) < 80 && (pixel & 0xFF) < 80;
}
