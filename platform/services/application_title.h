// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The application's title, derived from the executable's file name.
#pragma once

#include <string>
#include <string_view>

// "/usr/bin/TROVAK.bin" and "build/trovak" give "Trovak": the base name up to
// its first ".", first character in upper case, the rest in lower case.
std::string ApplicationTitleOf(std::string_view executablePath);

// This program's title, which captions its message boxes; empty before Qt is up.
const std::string& ApplicationTitle();
