// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A line of text that sizes itself to the text.
#include "controls/label.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

#include "stimulus/prepared_image.h"

namespace {
QLabel* Text(const TControl& control) { return static_cast<QLabel*>(control.Widget()); }
}  // namespace

TLabel::TLabel(TWinControl& parent) : TControl(new QLabel(parent.Widget()))
{
    Text(*this)->setTextFormat(Qt::PlainText);
    Text(*this)->setAutoFillBackground(true);  // opaque: a repaint need not redraw what lies below
    prepared_ = new PreparedImage(*Widget());
}

void TLabel::SetCaption(const std::string& caption)
{
    Text(*this)->setText(QString::fromStdString(caption));
    Widget()->adjustSize();
    KeepWidgetSize();
    prepared_->Invalidate();
}

std::string TLabel::Caption() const { return Text(*this)->text().toStdString(); }

void TLabel::SetFontPixelHeight(int pixels)
{
    fontPixels_ = pixels;
    ApplyFont();
    Widget()->adjustSize();
    KeepWidgetSize();
}

void TLabel::ApplyFont()
{
    if (fontPixels_ <= 0) return;
    QFont font = Widget()->font();
    font.setPixelSize(std::max(1, int(std::lround(fontPixels_ * LayoutScale()))));
    Widget()->setFont(font);
}

void TLabel::FollowLayoutScale()
{
    ApplyFont();
    TControl::FollowLayoutScale();
    Widget()->adjustSize();  // the text's own size at the new font
}

bool TLabel::PreparedToShow() const { return prepared_->Ready(); }

// A label is the visual stimulus: its word must be on screen as soon as it is shown.
bool TLabel::PresentPrepared() { return prepared_->Present(); }
