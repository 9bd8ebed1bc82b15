// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The base of every visible control.
#include "controls/control.h"

#include <QWidget>

#include <cmath>

#include "controls/layout_scale.h"
#include "ground/trace.h"
#include "services/window_system.h"

namespace {
// Whether the widget, or a child of it, holds its window's keyboard focus.
bool HoldsFocus(const QWidget& widget)
{
    const QWidget* focus = widget.window()->focusWidget();
    return focus && (focus == &widget || widget.isAncestorOf(focus));
}
}  // namespace

TControl::TControl(QWidget* widget)
    : widget_(widget), left_(widget->x()), top_(widget->y()), width_(widget->width()), height_(widget->height())
{
}

TControl::~TControl() = default;

void TControl::Show()
{
    if (widget_->isHidden()) presentedPrepared_ = PresentPrepared();
    widget_->show();
}

void TControl::Hide()
{
    const bool hadFocus = HoldsFocus(*widget_);
    presentedPrepared_ = false;
    widget_->hide();
    // Qt would pass the focus along the tab chain; the form itself takes it here,
    // so that the form's key handler sees the next keys.
    if (hadFocus && widget_->window() != widget_) widget_->window()->setFocus(Qt::OtherFocusReason);
}

bool TControl::Visible() const { return !widget_->isHidden(); }
bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
void TControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
bool TControl::Focused() const { return widget_->window()->focusWidget() == widget_; }

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left, top_ = top, width_ = width, height_ = height;
    const double scale = LayoutScale();
    const auto onScreen = [scale](int pixels) { return int(std::lround(pixels * scale)); };
    // Edges, not sizes, are rounded, so that neighbours still meet.
    widget_->setGeometry(onScreen(left), onScreen(top), onScreen(left + width) - onScreen(left),
                         onScreen(top + height) - onScreen(top));
}

int TControl::Left() const { return left_; }
int TControl::Top() const { return top_; }
int TControl::Width() const { return width_; }
int TControl::Height() const { return height_; }

void TControl::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(QString::fromStdString(name)); }

void TControl::SetAccessibleDescription(const std::string& description)
{
    widget_->setAccessibleDescription(QString::fromStdString(description));
}

std::string TControl::AccessibleName() const { return widget_->accessibleName().toStdString(); }
std::string TControl::AccessibleDescription() const { return widget_->accessibleDescription().toStdString(); }

double TControl::LayoutScale() const { return LayoutScaleOf(*widget_); }

void TControl::FollowLayoutScale() { SetBounds(left_, top_, width_, height_); }

void TControl::KeepWidgetSize()
{
    const double scale = LayoutScale();
    width_ = int(std::lround(widget_->width() / scale));
    height_ = int(std::lround(widget_->height() / scale));
}

void TControl::Repaint()
{
    // A paint now would only repeat the prepared pixels, and keep the window
    // system from taking them first: Xwayland would handle the paint's requests
    // before it passes the word on, and on Wayland Qt would make a new
    // window-sized buffer first, its old ones still unreleased after a wait.
    if (!presentedPrepared_) widget_->repaint();
    presentedPrepared_ = false;
    SyncWithWindowSystem();
    Trace(TracePoint::PaintFlushed);
}
