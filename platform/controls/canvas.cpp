// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A bitmap with a pen and a brush, drawn pixel by pixel.
#include "controls/canvas.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "controls/line_raster.h"

// The bitmap starts out all white, and filling it here does not call `changed`, which may be
// empty.
TCanvas::TCanvas(int width, int height, std::function<void()> changed)
    : bitmap_(std::make_unique<QImage>(width, height, QImage::Format_RGB32)), changed_(std::move(changed))
{
    bitmap_->fill(Qt::white);
}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y)
{
    // RGB32 pixels are stored with the top byte set: a Pen.Color of 0x0000FF is written as
    // 0xFF0000FF.
    const QRgb colour = 0xFF000000u | Pen.Color;
    RasterizeLine(penX_, penY_, x, y, bitmap_->width(), bitmap_->height(), [&](int64_t px, int64_t py) {
        bitmap_->setPixel(static_cast<int>(px), static_cast<int>(py), colour);
    });
    // The end point is kept even when it lies off the bitmap, so the next LineTo carries on from
    // there.
    penX_ = x;
    penY_ = y;
    if (changed_) changed_();
}

void TCanvas::FillRect(const TRect& rect)
{
    if (Brush.Style == bsClear) return;
    // Right and Bottom are exclusive, while a QRect built from two points includes both: Left 2
    // and Right 5 fill columns 2 to 4. Clipping keeps the raw row writes below inside the bitmap.
    const QRect area = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)) & bitmap_->rect();
    if (area.isEmpty()) return;
    const QRgb colour = 0xFF000000u | Brush.Color;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap_->scanLine(y));
        std::fill(row + area.left(), row + area.right() + 1, colour);
    }
    if (changed_) changed_();
}

namespace {
QFont FontOf(const TFont& font)
{
    QFont qt = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    qt.setPixelSize(font.Height);
    return qt;
}
}  // namespace

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    {
        // The inner block ends the painter before changed_ runs, so the callback finds the bitmap
        // no longer being painted on.
        QPainter painter(bitmap_.get());
        painter.setFont(FontOf(Font));
        painter.setPen(QColor::fromRgb(Font.Color));
        const QFontMetrics metrics(painter.font());
        // drawText takes the baseline, but y is the text's top: y 10 with an ascent of 12 draws at
        // 22.
        painter.drawText(x, y + metrics.ascent(), QString::fromStdString(text));
    }
    if (changed_) changed_();
}

// Measures with the font TextOut draws with, so the two agree.
int TCanvas::TextWidth(const std::string& text) const
{
    return QFontMetrics(FontOf(Font)).horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::Width() const { return bitmap_->width(); }
int TCanvas::Height() const { return bitmap_->height(); }
uint32_t TCanvas::Pixel(int x, int y) const { return bitmap_->pixel(x, y) & 0xFFFFFFu; }
