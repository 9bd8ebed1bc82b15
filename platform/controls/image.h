// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A picture surface with a canvas to draw on.
#pragma once

#include <memory>

#include "controls/canvas.h"
#include "controls/control.h"

class TImage : public TControl {
public:
    explicit TImage(TWinControl& parent);
    ~TImage() override;
    // The bitmap is made at the first use, at the image's size then, and keeps
    // its picture afterwards.
    TCanvas& Canvas();
    // The canvas if it has been made, else nullptr.
    const TCanvas* ExistingCanvas() const { return canvas_.get(); }

private:
    std::unique_ptr<TCanvas> canvas_;
};
