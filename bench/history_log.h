// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// What a long trial log costs the program: the start-up, which reads only the
// log's end, and the window "História", which reads all of it.
#pragma once

#include <filesystem>

class XServer;

// Prints a row per figure, for a log of 100,000 series beside none; each
// program runs on `x` with its data under `home`.
void MeasureHistory(const XServer& x, const std::filesystem::path& home, int runs);
