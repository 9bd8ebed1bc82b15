// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A radio button; those that share a parent exclude each other.
#include "controls/radio_button.h"

#include <QRadioButton>

namespace {
QRadioButton* Radio(const TControl& control) { return static_cast<QRadioButton*>(control.Widget()); }
}  // namespace

TRadioButton::TRadioButton(TWinControl& parent) : TControl(new QRadioButton(parent.Widget())) {}

void TRadioButton::SetCaption(const std::string& caption) { Radio(*this)->setText(QString::fromStdString(caption)); }
std::string TRadioButton::Caption() const { return Radio(*this)->text().toStdString(); }
bool TRadioButton::Checked() const { return Radio(*this)->isChecked(); }
void TRadioButton::SetChecked(bool checked) { Radio(*this)->setChecked(checked); }
