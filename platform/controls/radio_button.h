// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A radio button; those that share a parent exclude each other.
#pragma once

#include <string>

#include "controls/control.h"

class TRadioButton : public TControl {
public:
    explicit TRadioButton(TWinControl& parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    bool Checked() const;
    void SetChecked(bool checked);
};
