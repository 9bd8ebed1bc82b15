// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where a window goes, and at what size, when the screen is too small for its
// layout: every control stays on screen, drawn smaller, instead of being cut off.
#pragma once

namespace screen_fit {

struct Area {
    int left, top, width, height;
};

struct Margins {
    int left, top, right, bottom;
};

// What a window manager adds around the client area. The real frame is known only
// after the window is shown; this is a generous title bar and thin borders.
inline constexpr Margins kFrameAllowance{4, 36, 4, 4};

// Below this the text would be too small to read; the window is then cut off instead.
inline constexpr double kSmallestScale = 0.5;

struct Placement {
    double scale;  // 1 where the layout fits
    int left, top;  // of the outer frame
    int width, height;  // of the client area
};

// `wanted`: the frame's position and the client area's size as the layout gives them.
Placement Fit(const Area& wanted, const Area& available, const Margins& frame = kFrameAllowance);

}  // namespace screen_fit
