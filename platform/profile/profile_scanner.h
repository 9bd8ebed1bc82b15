// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// INI text read line by line from a stream of bytes. Of each line it keeps only
// what a read or a write needs: its kind, its name, its value and where it
// lies, so that a file of any size, or a line of any length, takes bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The longest value text a read returns.
inline constexpr size_t kProfileValueLimit = 2047;
// A name longer than this is kept as "long": no name the program asks for is.
inline constexpr size_t kProfileNameLimit = 255;

// The bytes of a file, in order.
class ProfileSource {
public:
    virtual ~ProfileSource() = default;
    // Up to `size` bytes into `buffer`: how many came, 0 at the end, -1 on an error.
    virtual long Read(char* buffer, size_t size) = 0;
    // Where a run of zero bytes comes next, as a sparse file's hole does: skips
    // it without reading it and says how long it was. 0 where data comes next.
    virtual uint64_t SkipZeros() { return 0; }
};

class StringSource final : public ProfileSource {
public:
    explicit StringSource(std::string_view text) : text_(text) {}
    long Read(char* buffer, size_t size) override;

private:
    std::string_view text_;
};

enum class ProfileLineKind { Other, Comment, Section, Key };

struct ProfileLine {
    ProfileLineKind kind = ProfileLineKind::Other;
    // Offsets in the file: [start, contentEnd) is the text, [contentEnd, end) its line end.
    uint64_t start = 0, contentEnd = 0, end = 0;
    // A section's or a key's name without the blanks around it; empty, and
    // `longName` set, when it is longer than kProfileNameLimit.
    std::string name;
    bool longName = false;
    // A key's value as a read gives it: without the blanks around it, without
    // the quotes that enclose it, cut to kProfileValueLimit.
    std::string value;
};

// CR LF, LF and CR each end a line. A UTF-8 byte-order mark at the very start
// is skipped, so that an editor that adds one does not hide the first section.
class ProfileScanner {
public:
    // Reads a few kilobytes at a time, and up to a megabyte once the file turns out to be large.
    explicit ProfileScanner(ProfileSource& source);

    // The next line; false at the end of the file, or when a read failed.
    bool Next(ProfileLine& line);
    bool Failed() const { return failed_; }
    // Once Next() has said false: the file's size, and whether its last byte ends a line.
    uint64_t Size() const { return offset_; }
    bool EndsInLineEnd() const { return last_ == '\r' || last_ == '\n'; }

private:
    enum class State { Lead, Comment, SectionName, SectionRest, KeyName, ValueLead, Value };

    // A part of a line (a name or a value) as it streams past: what is kept of
    // it, how long it is so far, and how far its last blank-free byte reaches.
    struct Part {
        std::string kept;
        uint64_t length = 0;
        uint64_t trimmed = 0;
        char lastNonBlank = 0;
        void Take(const char* begin, const char* end, size_t keep);
        void TakeZeros(uint64_t count, size_t keep);
    };

    bool Fill(size_t atLeast = 1);
    // Where `c` is next in the buffer, from `begin`; filled_ where it is not.
    size_t Next(const char* begin, const char* end, char c) const;
    void Advance(size_t count);
    void Consume(const char* begin, const char* end);
    void ConsumeZeros(uint64_t count);
    void Finish(ProfileLine& line);

    ProfileSource& source_;
    size_t capacity_ = 4096;  // grows once the file turns out to be large
    std::unique_ptr<char[]> buffer_;
    size_t at_ = 0, filled_ = 0;
    // The next LF and CR in the buffer, once searched for since it was last filled.
    static constexpr size_t kUnsearched = SIZE_MAX;
    size_t lf_ = kUnsearched, cr_ = kUnsearched;
    uint64_t offset_ = 0;  // of buffer_[at_] in the file
    bool started_ = false, ended_ = false, failed_ = false;
    char last_ = 0;

    State state_ = State::Lead;
    bool nameStarted_ = false;
    Part name_, value_;
};
