// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The pixels of a one-pixel line, clipped to a bitmap.
#pragma once

#include <algorithm>
#include <cstdint>

// Products of two 32-bit spans with a step count need more than 64 bits.
__extension__ using LineWideInt = __int128;

// Calls plot(x, y) for each pixel of the line from (x0, y0) up to, but not
// including, (x1, y1) that lies inside a width × height bitmap. The pixels are
// those of the unclipped line, but only the visible stretch is walked, so a far
// off-screen end costs nothing.
template <class Plot>
void RasterizeLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t width, int64_t height, Plot&& plot)
{
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t minor0 = xMajor ? y0 : x0;
    const int64_t majorDelta = xMajor ? dx : dy;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t majorLimit = xMajor ? width : height;
    const int64_t minorLimit = xMajor ? height : width;

    const int64_t steps = majorDelta < 0 ? -majorDelta : majorDelta;
    if (steps == 0) return;
    const int64_t majorStep = majorDelta < 0 ? -1 : 1;
    const int64_t minorStep = minorDelta < 0 ? -1 : 1;
    const LineWideInt minorSpan = minorDelta < 0 ? -minorDelta : minorDelta;

    // Step i is at major0 + i * majorStep; keep the steps whose major coordinate is inside.
    int64_t first = 0;
    int64_t last = steps - 1;
    if (majorStep > 0) {
        first = std::max(first, -major0);
        last = std::min(last, majorLimit - 1 - major0);
    } else {
        first = std::max(first, major0 - (majorLimit - 1));
        last = std::min(last, major0);
    }
    for (int64_t i = first; i <= last; ++i) {
        // The minor offset is i × span / steps rounded half up: Bresenham's choice.
        const auto offset = static_cast<int64_t>((2 * static_cast<LineWideInt>(i) * minorSpan + steps) / (2 * static_cast<LineWideInt>(steps)));
        const int64_t major = major0 + i * majorStep;
        const int64_t minor = minor0 + offset * minorStep;
        if (minor < 0 || minor >= minorLimit) continue;
        if (xMajor) plot(major, minor);
        else plot(minor, major);
    }
}
