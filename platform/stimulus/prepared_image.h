// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A hidden widget's pixels, painted ahead of time and kept by the window
// system, so that showing the widget puts them on screen with one request. A
// paint right after a long blocking wait runs with cold caches and takes about
// a millisecond, and on Wayland it may first wait for a new window-sized
// buffer; the prepared request takes a few microseconds.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

#include <memory>

class PreparedPixels;
class QWidget;

// A child of the widget: it lives as long as the widget does.
class PreparedImage : public QObject {
public:
    explicit PreparedImage(QWidget& widget);
    ~PreparedImage() override;

    // The widget will look different: paint it again at the next pass of the event loop.
    void Invalidate();
    // Whether Present() would put the pixels on screen now.
    bool Ready() const;
    // Puts the pixels where the widget will appear, if they are ready and would
    // be exactly what Qt paints there. False when it did nothing.
    bool Present();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrepareSoon();
    void Prepare();
    void Release();
    bool StillFits() const;

    QWidget& widget_;
    std::unique_ptr<PreparedPixels> pixels_;  // null where the window system has no such path
    bool scheduled_ = false;
    bool prepared_ = false;
    bool presented_ = false;
    QPoint at_;   // device pixels in the window
    QSize size_;  // device pixels
    qreal ratio_ = 1;
};
