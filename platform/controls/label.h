// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A line of text that sizes itself to the text.
#pragma once

#include <string>

#include "controls/control.h"

class PreparedImage;

class TLabel : public TControl {
public:
    explicit TLabel(TWinControl& parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Font height in pixels, as the design gives it.
    void SetFontPixelHeight(int pixels);
    // Whether Show() would put the text on screen at once, painted ahead.
    bool PreparedToShow() const;
    void FollowLayoutScale() override;

protected:
    bool PresentPrepared() override;

private:
    void ApplyFont();

    PreparedImage* prepared_;  // a child of the widget
    int fontPixels_ = 0;       // as the design gives it; 0: the form's font
};
