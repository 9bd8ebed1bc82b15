// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The operating-system services the program calls directly.
#pragma once

#include <cstdint>
#include <string>

#include "services/icon.h"

// Now, as local time with its offset from UTC, to the second: "2027-01-02T10:20:30+01:00".
std::string LocalTimeIso8601();

// An icon of the program's own resources, by name; empty if there is none.
TIcon LoadIconA(const char* name);

// The number of command-line arguments after the program's name, as the
// application kept it before Qt took its own options out.
int ParamCount();
void KeepArgumentCount(int count);
