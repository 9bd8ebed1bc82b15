// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// INI text as the Windows profile functions read and write it, on raw bytes.
#include "profile/profile_text.h"

#include <algorithm>

#include "profile/windows1250.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// [start, contentEnd) is the text, [contentEnd, end) its line end, if any.
struct Line {
    size_t start, contentEnd, end;
};

// CR LF, LF and CR each end a line. A UTF-8 byte-order mark before the first
// line is skipped, so an editor that adds one does not hide the first section.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text), pos_(text.starts_with(kUtf8Bom) ? 3 : 0) {}

    bool Next(Line& line)
    {
        if (pos_ >= text_.size()) return false;
        const size_t stop = text_.find_first_of("\r\n", pos_);
        if (stop == std::string_view::npos) {
            line = {pos_, text_.size(), text_.size()};
        } else {
            const bool crlf = text_[stop] == '\r' && stop + 1 < text_.size() && text_[stop + 1] == '\n';
            line = {pos_, stop, stop + (crlf ? 2 : 1)};
        }
        pos_ = line.end;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_;
};

std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

enum class Kind { Other, Comment, Section, Key };

struct Entry {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

Entry Parse(std::string_view content)
{
    const std::string_view text = Trim(content);
    if (text.empty()) return {};
    if (text.front() == ';') return {Kind::Comment, {}, {}};
    if (text.front() == '[') {
        const size_t close = text.find(']');
        return {Kind::Section, Trim(text.substr(1, close == std::string_view::npos ? close : close - 1)), {}};
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {};
    return {Kind::Key, Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> ReadProfileValue(std::string_view file, std::string_view section, std::string_view key)
{
    LineCursor cursor(file);
    Line line{};
    bool inSection = false;
    while (cursor.Next(line)) {
        const Entry entry = Parse(file.substr(line.start, line.contentEnd - line.start));
        if (entry.kind == Kind::Section) {
            if (inSection) return std::nullopt;  // only the first section of the name counts
            inSection = SameName1250(entry.name, section);
        } else if (inSection && entry.kind == Kind::Key && SameName1250(entry.name, key)) {
            return std::string(Unquote(entry.value).substr(0, kProfileValueLimit));
        }
    }
    return std::nullopt;
}

std::string WriteProfileValue(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view value)
{
    const std::string assignment = std::string(key) + "=" + std::string(value);
    LineCursor cursor(file);
    Line line{};
    bool inSection = false;
    std::optional<Line> lastOfSection;  // the header or the section's last key line
    while (cursor.Next(line)) {
        const Entry entry = Parse(file.substr(line.start, line.contentEnd - line.start));
        if (entry.kind == Kind::Section) {
            if (inSection) break;
            inSection = SameName1250(entry.name, section);
            if (inSection) lastOfSection = line;
        } else if (inSection && entry.kind == Kind::Key) {
            if (SameName1250(entry.name, key)) {
                return std::string(file.substr(0, line.start)) + assignment + std::string(file.substr(line.contentEnd));
            }
            lastOfSection = line;
        }
    }

    if (lastOfSection) {
        const Line& after = *lastOfSection;
        const std::string_view lineEnd = after.end == after.contentEnd ? "\r\n" : "";
        return std::string(file.substr(0, after.end)) + std::string(lineEnd) + assignment + "\r\n" +
               std::string(file.substr(after.end));
    }
    std::string appended(file);
    if (!appended.empty() && appended.back() != '\n' && appended.back() != '\r') appended += "\r\n";
    appended += "[" + std::string(section) + "]\r\n" + assignment + "\r\n";
    return appended;
}

int32_t ProfileTextToInt(std::string_view text, int32_t fallback)
{
    std::string source(text);
    if (source.size() > 2 && source[0] == '0' && (source[1] == 'x' || source[1] == 'X')) {
        source = "$" + source.substr(2);
    }
    std::string_view rest(source);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    bool negative = false;
    const bool signedText = !rest.empty() && (rest.front() == '+' || rest.front() == '-');
    if (signedText) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) return fallback;

    if (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X') {
        rest.remove_prefix(1);
        if (signedText || rest.empty()) return fallback;
        uint32_t pattern = 0;
        int significant = 0;
        for (const char c : rest) {
            const int digit = HexDigit(c);
            if (digit < 0) return fallback;
            if (pattern != 0 || digit != 0) ++significant;
            if (significant > 8) return fallback;
            pattern = pattern << 4 | static_cast<uint32_t>(digit);
        }
        return static_cast<int32_t>(pattern);  // a 32-bit pattern: $FFFFFFFF is -1
    }

    int64_t magnitude = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') return fallback;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > 2147483648LL) return fallback;
    }
    const int64_t number = negative ? -magnitude : magnitude;
    if (number > 2147483647LL) return fallback;
    return static_cast<int32_t>(number);
}
