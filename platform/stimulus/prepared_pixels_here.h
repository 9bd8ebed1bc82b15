// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The prepared pixels of the window system the program runs on.
#pragma once

#include <memory>

#include "stimulus/prepared_pixels.h"

// For the window system the application runs on; null where there is none.
std::unique_ptr<PreparedPixels> PreparedPixelsForThisWindowSystem();
