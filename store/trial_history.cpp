// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A person's past from the trial log.
#include "store/trial_history.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // January and February count as the end of the year before, so a leap day comes last in the
    // shifted year and moves no other month.
    year -= month <= 2;
    // Division cuts towards zero, so a negative year is moved down first: -1 gives (-1 - 399) /
    // 400 = -1, which keeps yearOfEra within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Counted from 1 March as day 0, so 29 February is (153 * 11 + 2) / 5 + 28 = 365. The -3 wraps
    // in unsigned arithmetic and still gives the right month.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days; 719468 is the count from 1 March of year 0 to
    // 1970-01-01, which so comes out as 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month, day;
};

CivilDate CivilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Leap days are taken out before dividing by 365. On an era's last day 146096 - 100 + 4 - 1 =
    // 145999 gives year 399; without the last term it would be 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    // `shifted` counts from March as 0, so 10 and 11 are January and February of the next calendar
    // year, which the return adds.
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

std::optional<int> Digits(std::string_view text, size_t at, size_t count)
{
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
    // from_chars stops at the first character that is no digit: "1x" reads as 1, and only the
    // check on `end` refuses it.
    if (error != std::errc() || end != text.data() + at + count) return std::nullopt;
    return value;
}

std::vector<double> Present(const std::array<std::optional<int32_t>, 5>& times)
{
    std::vector<double> present;
    for (const auto& time : times)
        if (time) present.push_back(*time);
    return present;
}

// Counts up in summary.series, so `summary` must come in zeroed. An unfinished series is counted
// there but gives no median.
void Summarise(const std::vector<SeriesOfTrials>& series, bool visual, std::optional<int32_t> best, TestSummary& summary)
{
    summary.best = best;
    std::vector<double> lastMedians;
    // From the newest back.
    for (size_t i = series.size(); i-- > 0;) {
        const SeriesOfTrials& s = series[i];
        if (s.visual != visual) continue;
        ++summary.series;
        if (const auto median = s.Median(); s.Finished() && median && lastMedians.size() < 10)
            lastMedians.push_back(*median);
    }
    summary.medianOfLast10 = MedianOf(std::move(lastMedians));
}

}  // namespace

bool SeriesOfTrials::Finished() const
{
    return std::ranges::all_of(times, [](const auto& time) { return time.has_value(); });
}

std::optional<int32_t> SeriesOfTrials::Average() const
{
    if (!Finished()) return std::nullopt;
    // Five int32_t times can together exceed int32_t; their average cannot.
    int64_t sum = 0;
    for (const auto& time : times) sum += time.value_or(0);
    return static_cast<int32_t>(sum / 5);
}

std::optional<double> SeriesOfTrials::Median() const { return MedianOf(Present(times)); }

std::optional<int32_t> SeriesOfTrials::Fastest() const
{
    std::optional<int32_t> fastest;
    for (const auto& time : times)
        if (time && (!fastest || *time < *fastest)) fastest = time;
    return fastest;
}

std::optional<double> MedianOf(std::vector<double> values)
{
    if (values.empty()) return std::nullopt;
    const size_t middle = values.size() / 2;
    // Leaves nothing larger ahead of the middle, so with an even count the other middle value is
    // the largest of the front part: 300, 200, 260, 240 gives 260 and 240, median 250.
    std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle), values.end());
    if (values.size() % 2) return values[middle];
    const double upper = values[middle];
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle));
    return (lower + upper) / 2;
}

std::optional<LocalTime> ParseIsoLocalTime(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS±HH:MM
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || (text[19] != '+' && text[19] != '-') || text[22] != ':')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    const auto offsetHours = Digits(text, 20, 2), offsetMinutes = Digits(text, 23, 2);
    if (!year || !month || !day || !hour || !minute || !second || !offsetHours || !offsetMinutes) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    const int32_t offset = (text[19] == '-' ? -1 : 1) * (*offsetHours * 60 + *offsetMinutes);
    const int64_t local = DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 86400 +
                          int64_t{*hour} * 3600 + int64_t{*minute} * 60 + *second;
    // Local time runs ahead of UTC by the offset, so the offset is subtracted: 04:05:06+01:00 is
    // 03:05:06 UTC.
    return LocalTime{local - int64_t{offset} * 60, offset};
}

std::string LocalTimeText(int64_t utcSeconds, int32_t offsetMinutes)
{
    const int64_t local = utcSeconds + int64_t{offsetMinutes} * 60;
    // Rounded down, so that inDay is never negative: local -1 gives day -1 and second 86399, which
    // is 1969-12-31 23:59.
    const int64_t days = (local >= 0 ? local : local - 86399) / 86400;
    const int64_t inDay = local - days * 86400;
    const CivilDate date = CivilFromDays(days);
    char text[72];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld", static_cast<long long>(date.year), date.month,
                  date.day, static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60));
    return text;
}

void TrialHistoryBuilder::Add(const TrialRecord& record)
{
    auto& series = history_.series;
    if (series.empty() || series.back().number != record.series || series.back().visual != record.visual) {
        SeriesOfTrials begun;
        begun.number = record.series;
        begun.visual = record.visual;
        // A time that does not parse leaves startedAt and offsetMinutes at 0; the trial still
        // counts.
        if (const auto at = ParseIsoLocalTime(record.time)) begun.startedAt = at->utcSeconds, begun.offsetMinutes = at->offsetMinutes;
        series.push_back(begun);
    }
    // The trial number must be 1 to 5, which ParseTrialLogLine ensures. A number repeated within a
    // series replaces the earlier time, though best_ has taken both into account.
    series.back().times[static_cast<size_t>(record.trial - 1)] = record.ms;
    std::optional<int32_t>& best = best_[record.visual];
    if (!best || record.ms < *best) best = record.ms;
}

TrialHistory TrialHistoryBuilder::Take()
{
    // Both summaries read history_.series, so they come before the move.
    Summarise(history_.series, true, best_[1], history_.visual);
    Summarise(history_.series, false, best_[0], history_.sound);
    TrialHistory taken = std::move(history_);
    // A moved-from history has no promised content; the reset lets the builder start again with
    // empty series and zero counts.
    history_ = {};
    best_[0] = best_[1] = std::nullopt;
    return taken;
}
