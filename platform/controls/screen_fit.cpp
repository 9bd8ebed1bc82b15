// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where a window goes, and at what size, on a screen too small for its layout.
#include "controls/screen_fit.h"

#include <algorithm>
#include <cmath>

namespace screen_fit {

namespace {
// The frame's position along one axis: where it is wanted, moved only as far as
// needed to keep it inside the available span, and to its start if it is wider.
int Clamp(int wanted, int start, int span, int extent)
{
    return std::max(start, std::min(wanted, start + span - extent));
}
}  // namespace

Placement Fit(const Area& wanted, const Area& available, const Margins& frame)
{
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    double scale = 1;
    if (wanted.width > 0 && wanted.height > 0) {
        scale = std::min({1.0, double(available.width - frameWidth) / wanted.width,
                          double(available.height - frameHeight) / wanted.height});
        scale = std::max(scale, kSmallestScale);
    }
    const int width = int(std::lround(wanted.width * scale));
    const int height = int(std::lround(wanted.height * scale));
    return {scale, Clamp(wanted.left, available.left, available.width, width + frameWidth),
            Clamp(wanted.top, available.top, available.height, height + frameHeight), width, height};
}

}  // namespace screen_fit
