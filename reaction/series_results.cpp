// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a series: the average and the chart of the five times.
#include "reaction/series_results.h"

#include <string>

#include "controls/button.h"
#include "controls/image.h"
#include "ground/checked_math.h"
#include "reaction/reaction_state.h"
#include "services/message_box.h"

namespace {
// Indexed by whether a time is slower than the one before it.
constexpr TColor kSegmentColour[2] = {clGreen, clRed};

int32_t PlotY(int32_t height, int32_t ticks) { return CheckedSub(height, CheckedMul(ticks, kPixelsPerTick)); }

// The chart in words, for whoever can't see it.
std::string ChartDescription(int32_t average)
{
    std::string text = "Časy piatich pokusov: ";
    for (size_t n = 1; n <= 5; ++n) text += std::to_string(Results[n]) + (n < 4 ? ", " : n == 4 ? " a " : " ms. ");
    return text + "Priemer: " + std::to_string(average) + " ms.";
}
}  // namespace

void ShowResults(TImage& chart, TButton& close)
{
    TCanvas& canvas = chart.Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect({0, 0, chart.Width(), chart.Height()});

    int32_t sum = 0;
    for (size_t n = 1; n <= 5; ++n) sum = CheckedAdd(sum, Results[n]);
    const int32_t average = sum / 5;
    ShowMessage("Priemer: " + std::to_string(average));

    const int32_t width = chart.Width();
    const int32_t height = chart.Height();
    const int32_t step = width / 4;
    canvas.Pen.Color = clGray;
    canvas.MoveTo(0, PlotY(height, average));
    canvas.LineTo(width, PlotY(height, average));

    canvas.MoveTo(0, PlotY(height, Results[1]));
    for (size_t n = 2; n <= 5; ++n) {
        canvas.Pen.Color = kSegmentColour[Results[n] > Results[n - 1]];
        canvas.LineTo(CheckedMul(static_cast<int32_t>(n - 1), step), PlotY(height, Results[n]));
    }
    chart.SetAccessibleDescription(ChartDescription(average));
    chart.Show();
    close.Show();
    close.SetFocus();
}
