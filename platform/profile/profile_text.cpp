// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// INI text as the Windows profile functions read and write it, on raw bytes.
#include "profile/profile_text.h"

#include <algorithm>

#include "profile/windows1250.h"

namespace {

// Reading and writing both walk the scanner's lines in one pass, compare names without regard to
// case, and look no further than the first section that matches. A write is planned before it is
// done: the plan gives one byte range and its new text, and the version for a file held whole
// splices that into a copy. A name the scanner marked as long never matches, since its text was
// not kept. Turning a value into a number is a separate step that touches no file.
bool Names(const ProfileLine& line, std::string_view name) { return !line.longName && SameName1250(line.name, name); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> ReadProfileValue(ProfileSource& file, std::string_view section, std::string_view key)
{
    ProfileScanner scanner(file);
    ProfileLine line;
    bool inSection = false;
    while (scanner.Next(line)) {
        if (line.kind == ProfileLineKind::Section) {
            if (inSection) return std::nullopt;  // only the first section of the name counts
            inSection = Names(line, section);
        } else if (inSection && line.kind == ProfileLineKind::Key && Names(line, key)) {
            return std::move(line.value);
        }
    }
    // A read that failed part way also ends here, so the caller cannot tell it from a missing key.
    return std::nullopt;
}

std::optional<std::string> ReadProfileValue(std::string_view file, std::string_view section, std::string_view key)
{
    StringSource source(file);
    return ReadProfileValue(source, section, key);
}

std::optional<ProfileEdit> PlanProfileWrite(ProfileSource& file, std::string_view section, std::string_view key,
                                            std::string_view value)
{
    const std::string assignment = std::string(key) + "=" + std::string(value);
    ProfileScanner scanner(file);
    ProfileLine line;
    bool inSection = false;
    std::optional<ProfileLine> lastOfSection;  // the header or the section's last key line
    while (scanner.Next(line)) {
        if (line.kind == ProfileLineKind::Section) {
            if (inSection) break;
            inSection = Names(line, section);
            if (inSection) lastOfSection = line;
        } else if (inSection && line.kind == ProfileLineKind::Key) {
            // The range stops at contentEnd, so the line keeps its own line end; blanks or quotes
            // around the old value go with the old text. Of duplicate keys only the first changes.
            if (Names(line, key)) return ProfileEdit{line.start, line.contentEnd, assignment};
            // Only key lines move this on, so comments and blank lines after the last key stay
            // below the new one.
            lastOfSection = line;
        }
    }
    // This has to come before any insertion: after a failed read, the key may still stand in the
    // part not seen.
    if (scanner.Failed()) return std::nullopt;
    if (lastOfSection) {
        const ProfileLine& after = *lastOfSection;
        // The last line of a file may lack a line end. Adding c=2 to "[a]\r\nb=1" inserts
        // "\r\nc=2\r\n" at offset 8; without the first CR LF the two keys would run together.
        const std::string lineEnd = after.end == after.contentEnd ? "\r\n" : "";
        return ProfileEdit{after.end, after.end, lineEnd + assignment + "\r\n"};
    }
    const std::string lineEnd = scanner.Size() > 0 && !scanner.EndsInLineEnd() ? "\r\n" : "";
    return ProfileEdit{scanner.Size(), scanner.Size(),
                       lineEnd + "[" + std::string(section) + "]\r\n" + assignment + "\r\n"};
}

std::string WriteProfileValue(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view value)
{
    StringSource source(file);
    const auto planned = PlanProfileWrite(source, section, key, value);
    if (!planned) return std::string(file);  // a string never fails to read
    const ProfileEdit& edit = *planned;
    std::string written(file.substr(0, edit.start));
    written += edit.text;
    written += file.substr(edit.end);
    return written;
}

int32_t ProfileTextToInt(std::string_view text, int32_t fallback)
{
    std::string source(text);
    if (source.size() > 2 && source[0] == '0' && (source[1] == 'x' || source[1] == 'X')) {
        source = "$" + source.substr(2);
    }
    std::string_view rest(source);
    // Text of blanks alone gives npos, which min() cuts to the whole length, so nothing is left
    // and the fallback is returned.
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
            // Leading zeros do not count towards the eight digits: "$000000001F" is 31.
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
        // The limit is one above the largest int32_t, so that "-2147483648" passes; checking at
        // each digit also keeps the 64-bit sum from overflowing.
        if (magnitude > 2147483648LL) return fallback;
    }
    const int64_t number = negative ? -magnitude : magnitude;
    if (number > 2147483647LL) return fallback;
    return static_cast<int32_t>(number);
}
