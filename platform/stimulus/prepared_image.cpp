// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A hidden widget's pixels, painted ahead of time and kept by the window system.
#include "stimulus/prepared_image.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include "stimulus/prepared_pixels_here.h"
#include "ground/trace.h"

PreparedImage::PreparedImage(QWidget& widget)
    : QObject(&widget), widget_(widget), pixels_(PreparedPixelsForThisWindowSystem())
{
    widget_.installEventFilter(this);
    widget_.window()->installEventFilter(this);
    PrepareSoon();
}

PreparedImage::~PreparedImage() { Release(); }

void PreparedImage::Invalidate()
{
    Release();
    PrepareSoon();
}

bool PreparedImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &widget_) {
        switch (event->type()) {
        case QEvent::Hide:
            // Qt painted the same pixels when the widget was shown, and paints them away now.
            if (presented_) pixels_->Withdraw();
            presented_ = false;
            PrepareSoon();  // for the next time it is shown
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
            Invalidate();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        Invalidate();  // the window's native side may be new
    }
    return false;
}

void PreparedImage::PrepareSoon()
{
    if (scheduled_ || !pixels_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        Prepare();
    });
}

void PreparedImage::Prepare()
{
    if (prepared_ || widget_.isVisible() || !widget_.window()->isVisible()) return;
    const QWindow* handle = widget_.window()->windowHandle();
    if (!handle) return;
    // Fractional scales place widgets on rounded device pixels; only whole ones are exact.
    const qreal ratio = handle->devicePixelRatio();
    if (ratio != std::round(ratio)) return;
    // grab() paints through the widget's own paint event, as a repaint would.
    const QImage image = widget_.grab().toImage();
    const QPoint at = widget_.mapTo(widget_.window(), QPoint(0, 0)) * static_cast<int>(ratio);
    if (image.isNull() || !pixels_->Prepare(*widget_.window(), image, at)) return;
    prepared_ = true;
    ratio_ = ratio;
    size_ = image.size();
    at_ = at;
}

bool PreparedImage::StillFits() const
{
    const QWindow* handle = widget_.window()->windowHandle();
    if (!handle || !handle->isExposed() || handle->devicePixelRatio() != ratio_) return false;
    if (widget_.mapTo(widget_.window(), QPoint(0, 0)) * static_cast<int>(ratio_) != at_) return false;
    if (widget_.size() * ratio_ != size_) return false;
    const QWidget* parent = widget_.parentWidget();
    if (!parent || !parent->isVisible()) return false;
    // A visible sibling stacked above would be painted over.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(&widget_)) + 1; i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
        if (sibling && sibling->isVisible() && sibling->geometry().intersects(widget_.geometry())) return false;
    }
    return pixels_->StillFor(*widget_.window());
}

bool PreparedImage::Ready() const { return prepared_ && !widget_.isVisible() && StillFits(); }

bool PreparedImage::Present()
{
    if (!Ready()) return false;
    pixels_->Present();
    presented_ = true;
    Trace(TracePoint::PreparedPixelsSent);
    return true;
}

void PreparedImage::Release()
{
    if (prepared_) pixels_->Release();
    prepared_ = presented_ = false;
}
