// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Pixels handed to the window system ahead of time, to be put in a window with
// one request: a pixmap on X11, a sub-surface's buffer on Wayland.
#pragma once

class QImage;
class QPoint;
class QWidget;

class PreparedPixels {
public:
    virtual ~PreparedPixels() = default;
    // Hands `image` (device pixels) to the window system, to appear at `at`
    // (device pixels of the window's client area). False where this window, as
    // it is now, has no such path.
    virtual bool Prepare(QWidget& window, const QImage& image, QPoint at) = 0;
    // Whether the prepared pixels still belong to the window's native surface
    // and can be shown there now.
    virtual bool StillFor(const QWidget& window) = 0;
    // Puts them on screen and sends the request at once.
    virtual void Present() = 0;
    // Takes them off again, once the widget's own paint has the same pixels.
    virtual void Withdraw() = 0;
    virtual void Release() = 0;
};
