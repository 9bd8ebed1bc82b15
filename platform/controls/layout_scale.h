// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The factor a window's layout is drawn at, kept on the window for its controls.
#pragma once

class QWidget;

// 1 unless the widget's window was shrunk to fit its screen.
double LayoutScaleOf(const QWidget& widget);
void SetLayoutScale(QWidget& window, double scale);
