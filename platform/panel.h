// A flat container for other controls.
#pragma once

#include "control.h"

class TPanel : public TWinControl {
public:
    explicit TPanel(TWinControl& parent);
};
