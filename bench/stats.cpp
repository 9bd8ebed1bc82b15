// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A figure's median, mean, SD and max, and its row in the bench's table.
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

Stats Summarise(std::vector<double> v, bool absoluteMax)
{
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    double squares = 0;
    for (double x : v) squares += (x - s.mean) * (x - s.mean);
    s.sd = v.size() > 1 ? std::sqrt(squares / static_cast<double>(v.size() - 1)) : 0;
    std::sort(v.begin(), v.end());
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.max = absoluteMax ? std::max(std::abs(v.front()), std::abs(v.back())) : v.back();
    return s;
}

void Row(const char* figure, const char* unit, const Stats& s)
{
    std::printf("| %-34s | %-5s | %4zu | %9.3f | %9.3f | %8.3f | %9.3f |\n", figure, unit, s.n, s.median, s.mean, s.sd,
                s.max);
}
