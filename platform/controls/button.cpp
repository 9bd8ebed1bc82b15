// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A push button; Space and Enter press it while it has the focus.
#include "controls/button.h"

#include <QPushButton>

#include "services/event_dispatch.h"

namespace {
QPushButton* Push(const TControl& control) { return static_cast<QPushButton*>(control.Widget()); }
}  // namespace

TButton::TButton(TWinControl& parent) : TControl(new QPushButton(parent.Widget()))
{
    // Outside a dialog Qt takes only Space; autoDefault makes Enter press it too.
    Push(*this)->setAutoDefault(true);
    QObject::connect(Push(*this), &QPushButton::clicked, [this] { Dispatch(OnClick); });
}

void TButton::SetCaption(const std::string& caption) { Push(*this)->setText(QString::fromStdString(caption)); }
std::string TButton::Caption() const { return Push(*this)->text().toStdString(); }
void TButton::Click() { Push(*this)->click(); }
