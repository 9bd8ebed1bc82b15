// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// INI text read line by line from a stream of bytes, in bounded memory.
#include "profile/profile_scanner.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kLargestRead = size_t{1} << 20;
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Of all bytes only space and tab count as blank, so the trimming of names and values leaves every
// other control byte in place.
bool Blank(char c) { return c == ' ' || c == '\t'; }

const char* Find(const char* begin, const char* end, char c)
{
    return static_cast<const char*>(std::memchr(begin, c, static_cast<size_t>(end - begin)));
}

}  // namespace

// Hands out the front of the view and shortens it by the same amount, so the next call goes on
// where this one stopped. The source holds only a view: the text must outlive it. An empty
// remainder gives 0, which Fill() takes as the end.
long StringSource::Read(char* buffer, size_t size)
{
    const size_t count = std::min(size, text_.size());
    if (count == 0) return 0;
    std::memcpy(buffer, text_.data(), count);
    text_.remove_prefix(count);
    return static_cast<long>(count);
}

// Adds one piece of a name or value that may arrive in several. `trimmed` counts the whole text up
// to its last non-blank byte, even past what `kept` holds. An all-blank piece leaves it alone, so
// those blanks count only if text follows: "ab " gives length 3 and trimmed 2, then " c" makes
// both 5.
void ProfileScanner::Part::Take(const char* begin, const char* end, size_t keep)
{
    const auto count = static_cast<size_t>(end - begin);
    if (kept.size() < keep) kept.append(begin, std::min(count, keep - kept.size()));
    for (const char* at = end; at > begin; --at) {
        if (!Blank(at[-1])) {
            trimmed = length + static_cast<uint64_t>(at - begin);
            lastNonBlank = at[-1];
            break;
        }
    }
    length += count;
}

// Gives the result Take() would for `count` zero bytes, but stores no more than `keep` allows, so
// a huge hole costs no memory.
void ProfileScanner::Part::TakeZeros(uint64_t count, size_t keep)
{
    if (kept.size() < keep) kept.append(static_cast<size_t>(std::min<uint64_t>(count, keep - kept.size())), '\0');
    length += count;
    trimmed = length;
    lastNonBlank = '\0';
}

ProfileScanner::ProfileScanner(ProfileSource& source) : source_(source), buffer_(new char[capacity_]) {}

// Reads until `atLeast` bytes are unread, or the input ends or fails. True means only that some
// byte is unread: near the end there may be fewer than asked for. Pointers into the buffer do not
// survive this call, as it may refill or replace the buffer.
bool ProfileScanner::Fill(size_t atLeast)
{
    while (filled_ - at_ < atLeast && !ended_ && !failed_) {
        if (at_ == filled_) {
            // A full buffer read whole: the file is large, and larger reads cost it fewer calls.
            if (filled_ == capacity_ && capacity_ < kLargestRead) {
                capacity_ = std::min(kLargestRead, capacity_ * 16);
                buffer_.reset(new char[capacity_]);
            }
            at_ = filled_ = 0;
        }
        // The remembered positions describe the old buffer content, where filled_ meant "none
        // found"; the new bytes may hold a line end there.
        lf_ = cr_ = kUnsearched;
        const long got = source_.Read(buffer_.get() + filled_, capacity_ - filled_);
        if (got < 0) {
            failed_ = true;
        } else if (got == 0) {
            ended_ = true;
        } else {
            filled_ += static_cast<size_t>(got);
            last_ = buffer_[filled_ - 1];
        }
    }
    return !failed_ && filled_ > at_;
}

size_t ProfileScanner::Next(const char* begin, const char* end, char c) const
{
    const char* found = Find(begin, end, c);
    return found ? static_cast<size_t>(found - buffer_.get()) : filled_;
}

// Moves both positions together, which keeps offset_ the file offset of buffer_[at_].
void ProfileScanner::Advance(size_t count)
{
    at_ += count;
    offset_ += count;
}

bool ProfileScanner::Next(ProfileLine& line)
{
    if (!started_) {
        started_ = true;
        // A file of one or two bytes also makes Fill(3) true, so the count is checked before the
        // comparison. The mark still counts in offsets: the first line then starts at 3.
        if (Fill(3) && filled_ - at_ >= 3 && std::memcmp(buffer_.get() + at_, kUtf8Bom, 3) == 0) Advance(3);
    }
    // Nothing left at a line start means no further line, so "a=1\r\n" gives one line and not an
    // empty second one.
    if (!Fill()) return false;
    line = ProfileLine{};
    line.start = offset_;
    state_ = State::Lead;
    nameStarted_ = false;
    name_ = Part{};
    value_ = Part{};
    for (;;) {
        // Only with the buffer used up does the source stand at offset_; skipping earlier would
        // put the zeros ahead of bytes still unread.
        if (at_ == filled_) {
            if (const uint64_t zeros = source_.SkipZeros()) {
                ConsumeZeros(zeros);
                offset_ += zeros;
                last_ = '\0';
                continue;
            }
        }
        if (!Fill()) {
            if (failed_) return false;
            // The input ended inside a line. Equal contentEnd and end tell PlanProfileWrite() that
            // this line has no line end.
            line.contentEnd = line.end = offset_;
            Finish(line);
            return true;
        }
        const char* begin = buffer_.get() + at_;
        const char* end = buffer_.get() + filled_;
        // Each search goes on from where the last one stopped, so that a run
        // of short lines costs no more than one long one.
        if (lf_ == kUnsearched || lf_ < at_) lf_ = Next(begin, end, '\n');
        if (cr_ == kUnsearched || cr_ < at_) cr_ = Next(begin, end, '\r');
        const size_t stop = std::min(lf_, cr_);
        Consume(begin, buffer_.get() + stop);
        Advance(stop - at_);
        // No line end in the buffer: the line goes on in the next one, with state_, name_ and
        // value_ carrying over.
        if (stop == filled_) continue;
        line.contentEnd = offset_;
        // Decided before the Fill() below, which may reset cr_.
        const bool cr = stop == cr_;
        Advance(1);
        // A CR may be the buffer's last byte, so the next byte is fetched before the line is
        // closed; otherwise its LF would count as an empty line. A failed read here leaves the
        // line end unknown, and the line is not returned.
        if (cr && Fill() && buffer_[at_] == '\n') Advance(1);
        if (failed_) return false;
        line.end = offset_;
        Finish(line);
        return true;
    }
}

// Runs the state machine over a piece of one line, without its line end. A `break` goes round
// again with the remaining bytes in the new state; a `return` means the rest of the piece is used
// up or does not matter.
void ProfileScanner::Consume(const char* at, const char* end)
{
    while (at < end) {
        switch (state_) {
        case State::Lead:
            while (at < end && Blank(*at)) ++at;
            if (at == end) return;
            // A semicolon opens a comment only as the first non-blank byte; in "a=1;b" the value
            // is "1;b".
            if (*at == ';') {
                state_ = State::Comment;
                return;
            }
            if (*at == '[') {
                state_ = State::SectionName;
                ++at;
            } else {
                state_ = State::KeyName;
            }
            break;
        case State::Comment:
        case State::SectionRest:
            return;
        case State::SectionName: {
            // Blanks are dropped only before the name begins. Without the flag, a name split
            // between two buffers would lose blanks from its middle.
            if (!nameStarted_) {
                while (at < end && Blank(*at)) ++at;
                if (at == end) return;
                nameStarted_ = true;
            }
            const char* close = Find(at, end, ']');
            name_.Take(at, close ? close : end, kProfileNameLimit + 1);
            if (close) state_ = State::SectionRest;
            return;
        }
        case State::KeyName: {
            // The first equals sign splits the line: "a=b=c" is the key "a" with the value "b=c".
            const char* equals = Find(at, end, '=');
            name_.Take(at, equals ? equals : end, kProfileNameLimit + 1);
            if (!equals) return;
            state_ = State::ValueLead;
            at = equals + 1;
            break;
        }
        case State::ValueLead:
            while (at < end && Blank(*at)) ++at;
            if (at < end) state_ = State::Value;
            break;
        case State::Value:
            // One more than a read returns: a quote that opens the value is not part of it.
            value_.Take(at, end, kProfileValueLimit + 1);
            return;
        }
    }
}

// A zero byte is no blank, no line end and no mark: a run of them is text, as
// Consume() would take it byte by byte.
void ProfileScanner::ConsumeZeros(uint64_t count)
{
    switch (state_) {
    case State::Lead:
        // The first zero is the line's first non-blank byte and neither ';' nor '[', so a key name
        // starts here.
        state_ = State::KeyName;
        name_.TakeZeros(count, kProfileNameLimit + 1);
        break;
    case State::SectionName:
        nameStarted_ = true;
        name_.TakeZeros(count, kProfileNameLimit + 1);
        break;
    case State::KeyName:
        name_.TakeZeros(count, kProfileNameLimit + 1);
        break;
    case State::ValueLead:
        state_ = State::Value;
        value_.TakeZeros(count, kProfileValueLimit + 1);
        break;
    case State::Value:
        value_.TakeZeros(count, kProfileValueLimit + 1);
        break;
    case State::Comment:
    case State::SectionRest:
        break;
    }
}

void ProfileScanner::Finish(ProfileLine& line)
{
    const auto takeName = [&] {
        // The test uses the measured length, as `kept` is cut short. Within the limit, `kept`
        // holds the whole name.
        if (name_.trimmed > kProfileNameLimit) line.longName = true;
        else line.name.assign(name_.kept, 0, static_cast<size_t>(name_.trimmed));
    };
    switch (state_) {
    case State::Lead:
    case State::KeyName:
        line.kind = ProfileLineKind::Other;
        break;
    case State::Comment:
        line.kind = ProfileLineKind::Comment;
        break;
    // A header without its closing bracket still counts as a section, named by the rest of the
    // line.
    case State::SectionName:
    case State::SectionRest:
        line.kind = ProfileLineKind::Section;
        takeName();
        break;
    case State::ValueLead:
    case State::Value: {
        line.kind = ProfileLineKind::Key;
        takeName();
        const std::string& kept = value_.kept;
        const uint64_t length = value_.trimmed;
        // The closing quote is checked through lastNonBlank because `kept` may end before it. Two
        // bytes are the minimum, so a lone quote stays as text. For "ab" in double quotes the
        // length is 4, and the 2 bytes from index 1 are taken.
        const bool quoted = length >= 2 && (kept[0] == '"' || kept[0] == '\'') && value_.lastNonBlank == kept[0];
        if (quoted) line.value.assign(kept, 1, static_cast<size_t>(std::min<uint64_t>(length - 2, kProfileValueLimit)));
        else line.value.assign(kept, 0, static_cast<size_t>(std::min<uint64_t>(length, kProfileValueLimit)));
        break;
    }
    }
}
