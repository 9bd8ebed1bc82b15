// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The command line's conventions: --help and --version answer on standard
// output and end the program before any window opens. Every other argument
// turns on the report of the best times, as before.
#pragma once

#include <cstdio>
#include <optional>

// The exit code where the first argument was --help or --version, having
// written the answer to `out`; else nullopt, and nothing is written.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out);
