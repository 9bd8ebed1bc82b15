// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A person's past from the trial log: its trials grouped into series, and
// what they say of each test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/trial_log.h"

struct SeriesOfTrials {
    int64_t number = 0;
    bool visual = true;
    int64_t startedAt = 0;      // its first trial's time, in seconds since 1970 (UTC)
    int32_t offsetMinutes = 0;  // that time's offset from UTC where it was taken
    std::array<std::optional<int32_t>, 5> times;  // by trial number

    bool Finished() const;
    // The series' summary, as the window shows it at its end: the sum of the
    // five divided by five, cut to a whole number; only of a finished series.
    std::optional<int32_t> Average() const;
    // Of the times it has.
    std::optional<double> Median() const;
    std::optional<int32_t> Fastest() const;
};

struct TestSummary {
    std::optional<int32_t> best;           // of every trial
    std::optional<double> medianOfLast10;  // of the medians of its last ten finished series
    size_t series = 0;
};

struct TrialHistory {
    std::vector<SeriesOfTrials> series;  // oldest first
    TestSummary visual, sound;
};

// Adds the trials one by one, in the log's order: a trial of another series
// number or test than the one before begins a series.
class TrialHistoryBuilder {
public:
    void Add(const TrialRecord& record);
    TrialHistory Take();

private:
    TrialHistory history_;
    std::optional<int32_t> best_[2];  // by test: 0 sound, 1 visual
};

// The median of the values: the middle one, or the mean of the middle two.
std::optional<double> MedianOf(std::vector<double> values);

// An ISO 8601 time with its offset ("2027-01-02T04:05:06+01:00") as seconds
// since 1970 and the offset; nullopt where it is none.
struct LocalTime {
    int64_t utcSeconds;
    int32_t offsetMinutes;
};
std::optional<LocalTime> ParseIsoLocalTime(std::string_view text);
// The local date and time where it was taken, to the minute: "2027-01-02 10:20".
std::string LocalTimeText(int64_t utcSeconds, int32_t offsetMinutes);
