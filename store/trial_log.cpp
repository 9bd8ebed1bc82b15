// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Every counted trial, kept in "trials.csv".
#include "store/trial_log.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "profile/ini_file.h"
#include "profile/line_log.h"

namespace {

// Quoted where it holds what would end the field or the line.
void AppendField(std::string& line, std::string_view field)
{
    // An empty line is taken to mean the first field, so that field must not be empty itself: the
    // comma after it would be missing and the line one field short.
    if (!line.empty()) line += ',';
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

// The fields of one line; nullopt where a quote is left open.
std::optional<std::vector<std::string>> Fields(std::string_view line)
{
    // Starts with one field, so fields.back() is valid from the first character on, and an empty
    // line gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
            else quoted = false;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '"' && fields.back().empty()) {
            // A quote opens quoting only at the start of a field; later in an unquoted field it is
            // kept as an ordinary character.
            quoted = true;
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

template <class Number>
std::optional<Number> Whole(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text: "12x" stops early and is refused, as is a value too large for
    // Number.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A line's fields as views: into the line itself where no field is quoted,
// which is every line the program writes, else into `unquoted`.
bool SplitFields(std::string_view line, std::vector<std::string_view>& fields, std::vector<std::string>& unquoted)
{
    fields.clear();
    if (line.find('"') == std::string_view::npos) {
        for (size_t from = 0;;) {
            // Empty fields are kept, the last one too: "a,,b" gives three fields and "a," gives
            // two.
            const size_t comma = line.find(',', from);
            fields.push_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
            if (comma == std::string_view::npos) return true;
            from = comma + 1;
        }
    }
    auto quoted = Fields(line);
    if (!quoted) return false;
    // Moved before the views are made, since they point into these strings and hold only while
    // `unquoted` is left unchanged.
    unquoted = std::move(*quoted);
    for (const std::string& field : unquoted) fields.emplace_back(field);
    return true;
}

// The last lines of a long log are found within this many bytes of its end.
constexpr size_t kTailRead = size_t{64} * 1024;

}  // namespace

// The fields stand in the order of kTrialLogHeader. ParseTrialLogLine reads them by position, so
// the three must change together.
std::string TrialLogLine(const TrialRecord& record)
{
    std::string line;
    AppendField(line, record.time);
    AppendField(line, record.visual ? "visual" : "sound");
    AppendField(line, std::to_string(record.series));
    AppendField(line, std::to_string(record.trial));
    AppendField(line, std::to_string(record.ms));
    AppendField(line, record.best ? "1" : "0");
    std::string shown;
    // An unreported presentation stays an empty field, distinct from 0.00, and is read back as
    // nullopt.
    if (record.shownAfterMs) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", *record.shownAfterMs);
        shown = text;
    }
    AppendField(line, shown);
    AppendField(line, record.desktop);
    AppendField(line, record.sound);
    return line;
}

std::optional<TrialRecord> ParseTrialLogLine(std::string_view line)
{
    // Read half a million times when the history opens: no allocation but the record's own.
    thread_local std::vector<std::string_view> f;
    // The views in `f` point into `line` or into this, and the next call on the thread overwrites
    // both vectors, so the record takes copies.
    thread_local std::vector<std::string> unquoted;
    if (!SplitFields(line, f, unquoted) || f.size() != 9) return std::nullopt;
    TrialRecord record;
    // This also turns away the header, whose second field is "test".
    if (f[1] != "visual" && f[1] != "sound") return std::nullopt;
    record.visual = f[1] == "visual";
    const auto series = Whole<int64_t>(f[2]);
    const auto trial = Whole<int32_t>(f[3]);
    const auto ms = Whole<int32_t>(f[4]);
    // The range of `trial` matters beyond this function: TrialHistoryBuilder::Add uses trial - 1
    // as an index into five times without checking it.
    if (f[0].empty() || !series || *series < 1 || !trial || *trial < 1 || *trial > 5 || !ms || *ms < 0)
        return std::nullopt;
    if (f[5] != "0" && f[5] != "1") return std::nullopt;
    record.series = *series, record.trial = *trial, record.ms = *ms, record.best = f[5] == "1";
    if (!f[6].empty()) {
        double shown = 0;
        const auto [end, error] = std::from_chars(f[6].data(), f[6].data() + f[6].size(), shown);
        if (error != std::errc() || end != f[6].data() + f[6].size()) return std::nullopt;
        record.shownAfterMs = shown;
    }
    // The texts are copied only after every check has passed, so a refused line without quotes
    // costs no string.
    record.time = f[0];
    record.desktop = f[7];
    record.sound = f[8];
    return record;
}

std::filesystem::path TrialLogPath() { return ProgramDataDirectory() / kTrialLogFile; }

bool AppendTrial(const TrialRecord& record) { return AppendLogLine(TrialLogPath(), kTrialLogHeader, TrialLogLine(record)); }

int64_t LastLoggedSeries()
{
    int64_t series = 0;
    ReadLastLogLines(TrialLogPath(), kTailRead, [&](std::string_view line) {
        const auto record = ParseTrialLogLine(line);
        // A line that is no trial leaves `series` as it was and returns false, so a header or a
        // damaged line is never taken for series 0.
        if (record) series = record->series;
        return record.has_value();
    });
    return series;
}

void ReadTrials(const std::function<void(const TrialRecord&)>& take)
{
    ReadLogLines(TrialLogPath(), [&](std::string_view line) {
        // The record lives only for this call: `take` must copy whatever it keeps.
        if (const auto record = ParseTrialLogLine(line)) take(*record);
    });
}

bool ExportTrialLog(const std::filesystem::path& to) { return CopyLogTo(TrialLogPath(), to, kTrialLogHeader); }
