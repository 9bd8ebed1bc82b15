// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a screen reader is told a widget is, where Qt's own guess is wrong.
#include "services/accessible_role.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kProperty[] = "trovakAccessibleRole";

QAccessibleInterface* WithItsRole(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    bool known = false;
    const int role = object->property(kProperty).toInt(&known);
    if (!known) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role));
}

}  // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    static const bool installed = (QAccessible::installFactory(WithItsRole), true);
    (void)installed;
    widget.setProperty(kProperty, static_cast<int>(role));
}
