// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A bitmap with a pen and a brush, drawn pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/colors.h"

class QImage;

enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;  // always one pixel wide and solid
};

struct TFont {
    TColor Color = clBlack;
    int Height = 12;  // in pixels
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TRect {
    int Left, Top, Right, Bottom;  // Right and Bottom are exclusive
};

class TCanvas {
public:
    TCanvas(int width, int height, std::function<void()> changed);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    void MoveTo(int x, int y);
    // Draws from the current point up to, not including, (x, y), which becomes
    // the current point. Pixels outside the bitmap are clipped.
    void LineTo(int x, int y);
    void FillRect(const TRect& rect);
    // Writes `text` with its top left at (x, y), in the font and on nothing:
    // what lies below shows between the letters.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;

    int Width() const;
    int Height() const;
    uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
    const QImage& Bitmap() const { return *bitmap_; }

private:
    std::unique_ptr<QImage> bitmap_;
    std::function<void()> changed_;
    int penX_ = 0;
    int penY_ = 0;
};
