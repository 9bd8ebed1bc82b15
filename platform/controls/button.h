// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A push button; Space and Enter press it while it has the focus.
#pragma once

#include <functional>
#include <string>

#include "controls/control.h"

class TButton : public TControl {
public:
    explicit TButton(TWinControl& parent);
    std::function<void()> OnClick;
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Presses the button as a click would.
    void Click();
};
