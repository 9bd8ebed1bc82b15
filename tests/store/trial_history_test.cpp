// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The series a log holds and what they say of each test.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "store/trial_history.h"
#include "support/case_name.h"

namespace {

using Times = std::vector<std::optional<int32_t>>;

// Checks what is worked out from logged trials: the figures of one series, the grouping of trials
// into series with totals per test, and the reading of the log's timestamps. Single series are
// filled directly by slot, while whole histories go through TrialHistoryBuilder, which takes
// records one at a time with Add and gives up the result with Take. An unfinished series still
// counts towards the fastest time and the number of series, but has no average and is left out of
// the median of the last ten.
SeriesOfTrials Series(const Times& times)
{
    SeriesOfTrials series;
    for (size_t n = 0; n < times.size(); ++n) series.times[n] = times[n];
    return series;
}

// An empty optional in times is a trial without a time; in the other fields it means that the
// series must give no such figure.
struct SeriesCase {
    const char* name;
    Times times;
    std::optional<int32_t> average;
    std::optional<double> median;
    std::optional<int32_t> fastest;
};

// In the first row 1221 / 5 = 244.2 is given as 244. With two times the median is their mean, (300
// + 200) / 2 = 250, and gaps before a time do not matter.
const SeriesCase kSeries[] = {
    {"FiveTimes", {250, 240, 260, 240, 231}, 244, 240, 231},
    {"TheAverageIsCutAsTheSummarysIs", {12, 12, 12, 12, 13}, 12, 12, 12},
    {"UnfinishedHasNoAverage", {300, std::nullopt, 200}, std::nullopt, 250, 200},
    {"OneTime", {std::nullopt, std::nullopt, std::nullopt, 180}, std::nullopt, 180, 180},
    {"NoTime", {}, std::nullopt, std::nullopt, std::nullopt},
};

class SeriesStatistics : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesStatistics, AreOfTheTimesTheSeriesHas)
{
    const SeriesCase& c = GetParam();
    const SeriesOfTrials series = Series(c.times);
    // A row has an average exactly when its series is finished, so the one column serves both
    // checks.
    EXPECT_EQ(series.Finished(), c.average.has_value());
    EXPECT_EQ(series.Average(), c.average);
    EXPECT_EQ(series.Median(), c.median);
    EXPECT_EQ(series.Fastest(), c.fastest);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeriesStatistics, ::testing::ValuesIn(kSeries), CaseName());

TrialRecord Trial(int64_t series, int32_t trial, int32_t ms, bool visual = true,
                  const char* time = "2027-01-02T10:20:30+01:00")
{
    return {time, visual, series, trial, ms, false, std::nullopt, "x11", visual ? "" : "pipewire"};
}

TEST(TrialHistory, TrialsGroupIntoSeriesByNumberAndTest)
{
    TrialHistoryBuilder builder;
    for (int32_t n = 1; n <= 5; ++n) builder.Add(Trial(1, n, 200 + n, true, "2027-01-02T10:00:00+01:00"));
    for (int32_t n = 1; n <= 2; ++n) builder.Add(Trial(2, n, 300 + n, false));  // left before its end
    builder.Add(Trial(3, 1, 150));
    const TrialHistory history = builder.Take();
    ASSERT_EQ(history.series.size(), 3u);
    EXPECT_TRUE(history.series[0].visual && history.series[0].Finished());
    EXPECT_EQ(history.series[0].startedAt, 1798880400);  // 09:00 UTC
    EXPECT_EQ(history.series[0].offsetMinutes, 60);
    EXPECT_FALSE(history.series[1].visual || history.series[1].Finished());
    // Series 3 has a single trial, yet its 150 beats the 201 of the finished series 1.
    EXPECT_EQ(history.visual.best, 150);
    EXPECT_EQ(history.sound.best, 301);
    EXPECT_EQ(history.visual.series, 2u);
    EXPECT_EQ(history.sound.series, 1u);
    // Series 1 holds 201 to 205, median 203; series 3 would have pulled this down if it counted.
    EXPECT_EQ(history.visual.medianOfLast10, 203) << "of the finished series alone";
    EXPECT_EQ(history.sound.medianOfLast10, std::nullopt);
}

TEST(TrialHistory, TheMedianOfTheLastTenFinishedSeries)
{
    TrialHistoryBuilder builder;
    // Twelve series whose medians are 100, 110, ... 210; the last ten are 120 to 210.
    for (int64_t s = 1; s <= 12; ++s)
        for (int32_t n = 1; n <= 5; ++n) builder.Add(Trial(s, n, static_cast<int32_t>(90 + s * 10) + (n - 3)));
    // Each series runs from two below its median to two above it. Ten medians have no middle one,
    // so the fifth and sixth are averaged: (160 + 170) / 2 = 165. The best, 98, comes from series
    // 1, which is outside the last ten.
    const TrialHistory history = builder.Take();
    EXPECT_EQ(history.visual.series, 12u);
    EXPECT_EQ(history.visual.medianOfLast10, 165.0);
    EXPECT_EQ(history.visual.best, 98);
}

struct TimeCase {
    const char* name;
    const char* text;
    std::optional<int64_t> utcSeconds;
    int32_t offsetMinutes;
};

// The offset is subtracted to get UTC: 10:20:30-05:30 is 15:50:30 UTC, with -330 minutes kept
// beside it. Where no seconds are expected, the offset column is not compared.
const TimeCase kTimes[] = {
    {"EastOfUtc", "2027-01-02T10:20:30+01:00", 1798881630, 60},
    {"WestOfUtcByHalfAnHour", "2027-01-02T10:20:30-05:30", 1798905030, -330},
    {"Utc", "1970-01-01T00:00:00+00:00", 0, 0},
    {"ALeapDay", "2028-02-29T12:00:00+00:00", 1835438400, 0},
    {"NoOffset", "2027-01-02T10:20:30", std::nullopt, 0},
    {"TheMonthThirteen", "2027-13-02T10:20:30+01:00", std::nullopt, 0},
    {"Words", "yesterday at ten, or so!", std::nullopt, 0},
};

class IsoLocalTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(IsoLocalTimes, ReadAsSecondsSince1970AndTheirOffset)
{
    const TimeCase& c = GetParam();
    const auto read = ParseIsoLocalTime(c.text);
    // Stops the test on a mismatch, so both optionals hold a value when they are dereferenced
    // below.
    ASSERT_EQ(read.has_value(), c.utcSeconds.has_value());
    if (!read) return;
    EXPECT_EQ(read->utcSeconds, *c.utcSeconds);
    EXPECT_EQ(read->offsetMinutes, c.offsetMinutes);
}

INSTANTIATE_TEST_SUITE_P(Texts, IsoLocalTimes, ::testing::ValuesIn(kTimes), CaseName());

}  // namespace
