// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A string of exactly the bytes of a literal, NULs included.
#pragma once

#include <cstddef>
#include <string>

template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}
