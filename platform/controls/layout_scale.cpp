// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The factor a window's layout is drawn at, kept on the window for its controls.
#include "controls/layout_scale.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kProperty[] = "trovakLayoutScale";
}

double LayoutScaleOf(const QWidget& widget)
{
    bool known = false;
    const double scale = widget.window()->property(kProperty).toDouble(&known);
    return known && scale > 0 ? scale : 1.0;
}

void SetLayoutScale(QWidget& window, double scale) { window.setProperty(kProperty, scale); }
