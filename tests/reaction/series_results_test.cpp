// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a series: the average, then a chart of the five times.
#include <string>
#include <vector>

#include "reaction/reaction_fixture.h"
#include "reaction/series_results.h"
#include "support/case_name.h"

namespace {

// Each test writes five reaction times straight into Results and calls ShowResults() with no trial
// run, then reads back the recorded boxes and single pixels of the bitmap. The table of cases
// fixes the colours, the rows and the average's text; the tests after it fix the spoken
// description, the clipping, the order of steps and the repainting for a second series.
struct Probe {
    int x, y;
    uint32_t colour;
};

struct ChartCase {
    const char* name;
    std::array<int32_t, 5> times;
    const char* average;
    std::vector<Probe> probes;
};

class SeriesChart : public ReactionFixture, public ::testing::WithParamInterface<ChartCase> {
protected:
    void ShowSeries(const std::array<int32_t, 5>& times)
    {
        // Results is numbered by trial, 1 to 5, so times[0] goes to Results[1] and element 0 is
        // left alone.
        for (size_t n = 0; n < 5; ++n) Results[n + 1] = times[n];
        ShowResults(*form->Image1, *form->Button2);
    }
    uint32_t Pixel(int x, int y) { return form->Image1->Canvas().Pixel(x, y); }
};

// H = 713 and one tick per pixel: a time t plots at y = 713 - t; the points
// stand at x = 0, 270, 540, 810 and 1080.
TEST_P(SeriesChart, ShowsTheAverageAndDrawsTheFiveTimes)
{
    const ChartCase& c = GetParam();
    ShowSeries(c.times);
    EXPECT_EQ(recorders.messages, std::vector<std::string>{c.average});
    for (const Probe& p : c.probes) {
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }
    EXPECT_TRUE(form->Image1->Visible());
    EXPECT_TRUE(form->Button2->Visible());
}

// A segment leaves out its last pixel, so the gray average line shows through at x = 1080. A point
// has the colour of the segment starting there: 300 to 250 is green, 250 to 350 red, and 350 to
// 350, no rise, green. A time of 0 gives row 713, one below the last; 900 gives row -187. The sum
// 61 divided by 5 gives 12, row 701.
INSTANTIATE_TEST_SUITE_P(Cases, SeriesChart,
    ::testing::Values(
        ChartCase{"EqualTimesLieGreenOnTheAverageLine", {200, 200, 200, 200, 200}, "Priemer: 200",
                  {{0, 513, clGreen}, {540, 513, clGreen}, {1079, 513, clGreen},
                   {1080, 513, clGray}, {540, 512, clWhite}, {540, 514, clWhite}}},
        ChartCase{"RisingTimesAreRed", {100, 200, 300, 400, 500}, "Priemer: 300",
                  {{0, 613, clRed}, {270, 513, clRed}, {540, 413, clRed}, {810, 313, clRed},
                   {1080, 213, clWhite}, {100, 413, clGray}, {1080, 413, clGray}}},
        ChartCase{"FallingTimesAreGreen", {500, 400, 300, 200, 100}, "Priemer: 300",
                  {{0, 213, clGreen}, {270, 313, clGreen}, {810, 513, clGreen}, {1080, 613, clWhite}}},
        ChartCase{"EachSegmentTakesTheColourOfItsEnd", {300, 250, 350, 350, 400}, "Priemer: 330",
                  {{0, 413, clGreen}, {270, 463, clRed}, {540, 363, clGreen}, {810, 363, clRed}}},
        ChartCase{"ZeroPlotsJustBelowTheBitmap", {0, 100, 0, 100, 100}, "Priemer: 60",
                  {{0, 712, clWhite}, {270, 613, clGreen}, {540, 712, clWhite}, {809, 613, clRed}, {810, 613, clGreen}}},
        ChartCase{"TheAverageTruncates", {12, 12, 12, 12, 13}, "Priemer: 12",
                  {{5, 701, clGreen}, {1080, 701, clGray}, {1080, 700, clWhite}}},
        ChartCase{"ATimeAboveTheHeightIsClippedAtTheTop", {900, 100, 100, 100, 100}, "Priemer: 260",
                  {{0, 0, clWhite}, {270, 613, clGreen}, {1080, 453, clGray}}}),
    CaseName{});

TEST_F(SeriesChart, AScreenReaderIsToldTheFiveTimesAndTheAverage)
{
    ShowSeries({218, 230, 241, 205, 199});
    EXPECT_EQ(form->Image1->AccessibleDescription(), "Časy piatich pokusov: 218, 230, 241, 205 a 199 ms. Priemer: 218 ms.");
}

TEST_F(SeriesChart, ClippedSegmentsStillReachTheEdges)
{
    // The first segment, (0, 713) to (270, 613), enters row 712 within the first few pixels. The
    // last, (810, 613) to (1080, -187), crosses row 0 near x = 1017.
    ShowSeries({0, 100, 100, 100, 900});
    const auto rowHas = [&](int y, int from, int to, uint32_t colour) {
        for (int x = from; x <= to; ++x)
            if (Pixel(x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(rowHas(712, 0, 5, clRed)) << "the segment from 0 ticks starts at the lower edge";
    EXPECT_TRUE(rowHas(0, 1000, 1079, clRed)) << "the segment to 900 ticks leaves at the top";
}

TEST_F(SeriesChart, TheAverageIsShownBeforeAnyLineAndWhileTheChartIsHidden)
{
    // This takes the place of the recording handler, so it must store the text itself. Both the
    // average and the segments of this series belong on row 513, so white there proves that
    // neither is drawn yet.
    ReplaceMessageBoxes([&](MessageKind, const std::string& text) {
        recorders.messages.push_back(text);
        EXPECT_FALSE(form->Image1->Visible());
        EXPECT_FALSE(form->Button2->Visible());
        EXPECT_EQ(Pixel(0, 513), clWhite) << "the background is painted, no line yet";
    });
    ShowSeries({200, 200, 200, 200, 200});
    EXPECT_EQ(recorders.messages.size(), 1u);
}

TEST_F(SeriesChart, ANewSeriesErasesTheLastOne)
{
    // Equal times put the average line and the segments on one row, 613 for 100 and 413 for 300,
    // so a single pixel on each row tells the two series apart.
    ShowSeries({100, 100, 100, 100, 100});
    ASSERT_EQ(Pixel(400, 613), clGreen);
    ShowSeries({300, 300, 300, 300, 300});
    EXPECT_EQ(Pixel(400, 613), clWhite);
    EXPECT_EQ(Pixel(400, 413), clGreen);
}

TEST_F(SeriesChart, TheBitmapIsTheImagesSize)
{
    ShowSeries({1, 2, 3, 4, 5});
    EXPECT_EQ(form->Image1->Canvas().Width(), 1081);
    EXPECT_EQ(form->Image1->Canvas().Height(), 713);
}

}  // namespace
