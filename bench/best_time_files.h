// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a large best-time file costs the program: the start-up it adds, the
// close that saves it, and the memory at the peak.
#pragma once

#include <filesystem>

class XServer;

// Prints one row per file and figure; each program runs on `x` with its data under `home`.
void MeasureBestTimeFiles(const XServer& x, const std::filesystem::path& home, int runs);
