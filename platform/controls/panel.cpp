// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A flat container for other controls.
#include "controls/panel.h"

#include <QFrame>

#include "services/accessible_role.h"

TPanel::TPanel(TWinControl& parent) : TWinControl(new QFrame(parent.Widget()))
{
    static_cast<QFrame*>(Widget())->setFrameShape(QFrame::NoFrame);
    // Not a "frame": to a screen reader that is a window of its own.
    SetAccessibleRole(*Widget(), QAccessible::Grouping);
}
