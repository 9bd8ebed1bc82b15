// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The base of every visible control.
#include "controls/control.h"

#include <QWidget>

#include "services/trace.h"
#include "x11/window_system.h"

namespace {
// Whether the widget, or a child of it, holds its window's keyboard focus.
bool HoldsFocus(const QWidget& widget)
{
    const QWidget* focus = widget.window()->focusWidget();
    return focus && (focus == &widget || widget.isAncestorOf(focus));
}
}  // namespace

TControl::~TControl() = default;

void TControl::Show()
{
    if (widget_->isHidden()) PutOnScreenAtOnce();
    widget_->show();
}

void TControl::Hide()
{
    const bool hadFocus = HoldsFocus(*widget_);
    widget_->hide();
    // Qt would pass the focus along the tab chain; the form itself takes it here,
    // so that the form's key handler sees the next keys.
    if (hadFocus && widget_->window() != widget_) widget_->window()->setFocus(Qt::OtherFocusReason);
}

bool TControl::Visible() const { return !widget_->isHidden(); }
bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    widget_->setGeometry(left, top, width, height);
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

void TControl::Repaint()
{
    widget_->repaint();
    SyncWithWindowSystem();
    Trace(TracePoint::PaintFlushed);
}
