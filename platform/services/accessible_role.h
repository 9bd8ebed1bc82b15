// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a screen reader is told a widget is, where Qt's own guess is wrong: a
// plain dialog that is really an alert, a plain widget that is really a picture.
#pragma once

#include <QAccessible>

class QWidget;

void SetAccessibleRole(QWidget& widget, QAccessible::Role role);
