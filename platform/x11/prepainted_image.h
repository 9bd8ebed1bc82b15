// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A hidden widget's pixels, painted ahead of time and kept on the X server, so
// that showing the widget puts them on screen with one copy request. A paint
// right after a long blocking wait runs with cold caches and takes about a
// millisecond; the copy takes a few microseconds.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <cstdint>

class QWidget;

// A child of the widget: it lives as long as the widget does.
class PrepaintedImage : public QObject {
public:
    explicit PrepaintedImage(QWidget& widget);
    ~PrepaintedImage() override;

    // The widget will look different: paint it again at the next pass of the event loop.
    void Invalidate();
    // Copies the pixels into the window where the widget will appear, if they are
    // ready and would be exactly what Qt paints there. False when it did nothing.
    bool Present();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrepareSoon();
    void Prepare();
    void Release();
    bool StillFits() const;

    QWidget& widget_;
    bool scheduled_ = false;
    uint32_t window_ = 0, pixmap_ = 0, gc_ = 0;
    QPoint at_;    // device pixels in the window
    QSize size_;   // device pixels
    qreal ratio_ = 1;
};
