// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Bytes handed over a few at a time, as a file's reads may come, and its runs
// of zeros, if asked, skipped as a sparse file's holes are.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "profile/profile_scanner.h"

class PiecewiseSource final : public ProfileSource {
public:
    PiecewiseSource(std::string_view text, size_t piece, bool zerosAsHoles = false)
        : text_(text), piece_(piece), holes_(zerosAsHoles)
    {
    }

    long Read(char* buffer, size_t size) override
    {
        size_t count = std::min({size, piece_, text_.size()});
        // A hole is skipped, never read: a read ends where one begins.
        if (holes_) count = std::min(count, text_.substr(0, count).find('\0'));
        if (count == 0 && !text_.empty()) count = 1;  // a zero the scanner would not skip
        if (count == 0) return 0;
        std::memcpy(buffer, text_.data(), count);
        text_.remove_prefix(count);
        return static_cast<long>(count);
    }

    uint64_t SkipZeros() override
    {
        if (!holes_) return 0;
        const size_t zeros = std::min(text_.find_first_not_of('\0'), text_.size());
        text_.remove_prefix(zeros);
        return zeros;
    }

private:
    std::string_view text_;
    size_t piece_;
    bool holes_;
};
