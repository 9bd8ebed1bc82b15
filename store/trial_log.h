// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Every counted trial, kept in "trials.csv" beside the best-time file: one
// line a trial, appended as it is counted, never rewritten. CSV as RFC 4180
// has it, in UTF-8, with one header line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kTrialLogFile = "trials.csv";
inline constexpr const char* kTrialLogHeader = "time,test,series,trial,ms,best,shown_after_ms,desktop,sound";

struct TrialRecord {
    std::string time;  // ISO 8601 local time with its UTC offset, to the second
    bool visual = true;
    int64_t series = 0;  // grows by one a series
    int32_t trial = 0;   // 1 to 5
    int32_t ms = 0;      // the ticks counted, as shown
    bool best = false;   // it brought the congratulation
    // From the timer's start to the word's presentation, where the compositor reported it.
    std::optional<double> shownAfterMs;
    std::string desktop;  // "wayland/weston", "x11", "xwayland", ...
    std::string sound;    // "pipewire", "pulseaudio" or "bell"; empty in the visual test

    bool operator==(const TrialRecord&) const = default;
};

// The record as a line of the file, without its line break.
std::string TrialLogLine(const TrialRecord& record);
// A line of the file read back; nullopt for the header and for any line that is no trial.
std::optional<TrialRecord> ParseTrialLogLine(std::string_view line);

std::filesystem::path TrialLogPath();
// Appends the trial to the log; false where it could not.
bool AppendTrial(const TrialRecord& record);
// The series of the log's last trial, 0 where there is none: only the file's end is read.
int64_t LastLoggedSeries();
// Every trial of the log, in its order; lines that are no trial are passed over.
void ReadTrials(const std::function<void(const TrialRecord&)>& take);
// A copy of the log as it is, the header alone where there is none yet; false where it could not be written.
bool ExportTrialLog(const std::filesystem::path& to);
