// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Prepared pixels on X11: a pixmap on the X server, shown with one copy request.
#pragma once

#include <cstdint>

#include "stimulus/prepared_pixels.h"

class PreparedPixmap final : public PreparedPixels {
public:
    ~PreparedPixmap() override;
    bool Prepare(QWidget& window, const QImage& image, QPoint at) override;
    bool StillFor(const QWidget& window) override;
    void Present() override;
    void Withdraw() override {}  // Qt's own paint covers the same pixels
    void Release() override;

private:
    uint32_t window_ = 0, pixmap_ = 0, gc_ = 0;
    int16_t x_ = 0, y_ = 0;
    uint16_t width_ = 0, height_ = 0;
};
