// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a series: the average and the chart of the five times.
#pragma once

#include <cstdint>

class TButton;
class TImage;

// The average, then the chart of the five times on `chart`, and the button
// that closes it, focused.
void ShowResults(TImage& chart, TButton& close);

// Chart height of one tick. At 1 pixel the 713-pixel chart spans 0 to 713 ms,
// where reaction times lie.
inline constexpr int32_t kPixelsPerTick = 1;
