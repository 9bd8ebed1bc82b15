// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where the main window's controls stand, in pixels at 96 dpi: the window's
// layout, and where a person's pointer finds each control.
#pragma once

namespace layout {

struct Bounds {
    int left, top, width, height;
};

struct Point {
    int x, y;
};

inline constexpr Point kFormPosition{190, 109};
inline constexpr int kClientWidth = 1081;
inline constexpr int kClientHeight = 713;

// Relative to the window's client area, or to Panel1 for the panel's controls.
inline constexpr Bounds kImage1{0, 0, 1081, 713};
inline constexpr Bounds kLabel1{424, 248, 182, 74};
inline constexpr Bounds kPanel1{424, 336, 185, 121};
inline constexpr Bounds kRadioButton1{8, 16, 113, 17};
inline constexpr Bounds kRadioButton2{8, 32, 113, 17};
inline constexpr Bounds kButton1{62, 64, 75, 25};
inline constexpr Bounds kButton2{8, 680, 75, 25};
// "História", below "Testuj", within the panel's 121 pixels.
inline constexpr Bounds kButton3{62, 92, 75, 25};

// The middle of a control, in the window's client area.
constexpr Point Middle(const Bounds& control, const Bounds& parent = {0, 0, 0, 0})
{
    return {parent.left + control.left + control.width / 2, parent.top + control.top + control.height / 2};
}

// A radio button is clicked on its circle, at the left of its bounds.
constexpr Point RadioCircle(const Bounds& radio, const Bounds& parent)
{
    return {parent.left + radio.left + 6, parent.top + radio.top + radio.height / 2};
}

inline constexpr Point kTestuj = Middle(kButton1, kPanel1);
inline constexpr Point kOk = Middle(kButton2);
inline constexpr Point kSoundTest = RadioCircle(kRadioButton2, kPanel1);
inline constexpr Point kHistory = Middle(kButton3, kPanel1);

// The window "História", in pixels at 96 dpi.
namespace history {
inline constexpr int kClientWidth = 900;
inline constexpr int kClientHeight = 620;
inline constexpr Bounds kSummary{8, 8, 884, 74};    // a row a test
inline constexpr Bounds kChart{8, 90, 884, 216};    // each series' median over time
inline constexpr Bounds kSeries{8, 314, 884, 262};  // every series, newest first
inline constexpr Bounds kExport{708, 587, 100, 25};
inline constexpr Bounds kClose{816, 587, 76, 25};
}  // namespace history

}  // namespace layout
