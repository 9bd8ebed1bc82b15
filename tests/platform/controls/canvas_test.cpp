// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Lines are drawn up to, not including, their end point, and clipped to the bitmap.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include <set>
#include <utility>

#include "controls/canvas.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Scans row by row and collects each pixel that isn't white, whatever its colour. A fresh canvas
// must therefore read as white, and a pixel painted white counts as not drawn.
Pixels Drawn(const TCanvas& canvas)
{
    Pixels drawn;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Pixel(x, y) != clWhite) drawn.insert({x, y});
    return drawn;
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    Pixels pixels;
};

class CanvasLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CanvasLine, DrawsTheseAndOnlyThesePixels)
{
    const LineCase& c = GetParam();
    TCanvas canvas(8, 6, nullptr);
    canvas.Pen.Color = clRed;
    canvas.MoveTo(c.x0, c.y0);
    canvas.LineTo(c.x1, c.y1);
    EXPECT_EQ(Drawn(canvas), c.pixels);
}

// In the shallow slope, y grows by a quarter per column: 0.25 at x = 1 stays in row 0, and 0.5 at
// x = 2 already goes to row 1.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasLine,
    ::testing::Values(
        LineCase{"HorizontalStopsBeforeItsEnd", 0, 2, 4, 2, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        LineCase{"LeftwardStopsBeforeItsEnd", 3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
        LineCase{"VerticalUpward", 1, 5, 1, 2, {{1, 5}, {1, 4}, {1, 3}}},
        LineCase{"Diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"ShallowSlopeRoundsHalfUp", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{"SinglePointDrawsNothing", 2, 2, 2, 2, {}},
        LineCase{"ClippedAtTheRightEdge", 5, 1, 20, 1, {{5, 1}, {6, 1}, {7, 1}}},
        LineCase{"FromBelowTheBitmap", 0, 6, 0, 3, {{0, 5}, {0, 4}}},
        LineCase{"FarAboveTheTopIsClippedNotWalked", 2, 1, 2, -2000000000, {{2, 1}, {2, 0}}},
        LineCase{"EntirelyOutside", -5, -5, -1, -9, {}}),
    CaseName{});

// The second line starts at (2, 0), the end point that the first one left out, so the corner is
// painted by the second line and (2, 2) stays white.
TEST(Canvas, LineToMovesTheCurrentPoint)
{
    TCanvas canvas(8, 6, nullptr);
    canvas.Pen.Color = clGreen;
    canvas.MoveTo(0, 0);
    canvas.LineTo(2, 0);
    canvas.LineTo(2, 2);
    EXPECT_EQ(Drawn(canvas), (Pixels{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(canvas.Pixel(2, 1), clGreen);
}

TEST(Canvas, FillRectPaintsTheBrushAndClearDoesNothing)
{
    TCanvas canvas(4, 4, nullptr);
    canvas.Brush.Color = clGray;
    // Right and bottom are exclusive and the bottom is clipped to the height of 4: columns 1 and 2
    // in rows 1 to 3 make six pixels.
    canvas.FillRect({1, 1, 3, 10});
    EXPECT_EQ(Drawn(canvas), (Pixels{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}));
    // With a white brush, a clear style that still painted would wipe out the six grey pixels, and
    // the count below would drop to 0.
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsClear;
    canvas.FillRect({0, 0, 4, 4});
    EXPECT_EQ(Drawn(canvas).size(), 6u);
}

}  // namespace
