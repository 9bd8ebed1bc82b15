// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A flat container for other controls.
#pragma once

#include "controls/control.h"

class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl& parent);
};
