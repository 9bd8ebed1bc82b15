// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A figure's median, mean, SD and max, and its row in the bench's table.
#pragma once

#include <cstddef>
#include <vector>

struct Stats {
    size_t n = 0;
    double median = 0, mean = 0, sd = 0, max = 0;
};

// `absoluteMax`: the max is the largest absolute value, as for an error.
Stats Summarise(std::vector<double> v, bool absoluteMax = false);

void Row(const char* figure, const char* unit, const Stats& s);
