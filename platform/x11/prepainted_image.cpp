// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A hidden widget's pixels kept on the X server, ready to be copied on screen.
#include "x11/prepainted_image.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "x11/window_system.h"

namespace {

// Paints a widget while it is hidden, uploads the result as a server pixmap and later copies that
// into the window. Events seen by the filter drop the pixmap or schedule a new one; a zero-delay
// timer then runs Prepare, which records the window, position, size and scale it painted for.
// Present compares that record with the current state and copies only on a full match. A nonzero
// pixmap_ means ready, and every path that discards the pixels goes through Release.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Take(Reply* reply)
{
    // xcb allocates replies with malloc, so free must release them, not delete. A failed request
    // gives null, which unique_ptr leaves alone.
    return ReplyPtr<Reply>(reply, &std::free);
}

// The image format whose bytes the window's visual reads as they are, if there is one.
bool PixelFormatOf(xcb_connection_t* c, xcb_window_t window, uint8_t& depth, QImage::Format& format)
{
    const auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!geometry || !attributes) return false;
    depth = geometry->depth;
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // The pixel bytes are uploaded unconverted, so the server must read blue, the 0xff mask, from
    // the lowest byte.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool thirtyTwoBits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    // A server may pack depth 24 into 3 bytes a pixel, while both QImage formats chosen below use
    // 4.
    if (!thirtyTwoBits) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attributes->visual) continue;
                if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR || v.data->red_mask != 0xff0000 ||
                    v.data->green_mask != 0xff00 || v.data->blue_mask != 0xff)
                    return false;
                // Depth 32 carries alpha in the fourth byte; at depth 24 that byte is padding.
                format = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

PrepaintedImage::PrepaintedImage(QWidget& widget) : QObject(&widget), widget_(widget)
{
    widget_.installEventFilter(this);
    widget_.window()->installEventFilter(this);
    PrepareSoon();
}

// Release needs only the stored ids, so it can run while the widget is already being destroyed and
// deletes its children.
PrepaintedImage::~PrepaintedImage() { Release(); }

void PrepaintedImage::Invalidate()
{
    Release();
    PrepareSoon();
}

bool PrepaintedImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &widget_) {
        switch (event->type()) {
        case QEvent::Hide:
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
        // This also brings the first usable pass: Prepare gives up while the window is hidden or
        // has no handle.
        Invalidate();  // the window's native side may be new
    }
    return false;
}

void PrepaintedImage::PrepareSoon()
{
    if (scheduled_) return;
    scheduled_ = true;
    // The filter runs before the widget handles the event, so painting waits until the new size or
    // font is in place. A move and a resize in one pass share one paint. Destroying this object
    // cancels the call.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        Prepare();
    });
}

void PrepaintedImage::Prepare()
{
    // An invalidation while the widget is visible ends here; its Hide event schedules the pass
    // that repaints it.
    if (pixmap_ || widget_.isVisible()) return;
    xcb_connection_t* c = XcbConnection();
    const QWindow* handle = widget_.window()->windowHandle();
    if (!c || !handle || !widget_.window()->isVisible()) return;
    // Fractional scales place widgets on rounded device pixels; only whole ones are exact.
    const qreal ratio = handle->devicePixelRatio();
    if (ratio != std::round(ratio)) return;
    const auto window = static_cast<xcb_window_t>(handle->winId());
    uint8_t depth = 0;
    QImage::Format format{};
    if (!PixelFormatOf(c, window, depth, format)) return;

    // grab() paints through the widget's own paint event, as a repaint would.
    const QImage image = widget_.grab().toImage().convertToFormat(format);
    const auto bytes = static_cast<uint64_t>(image.sizeInBytes());
    // The limit is in units of 4 bytes, and 64 bytes are kept for the request's header. An 800 x
    // 400 image has 1,280,000 bytes and needs a limit of at least 320,016 units.
    if (image.isNull() || bytes + 64 > static_cast<uint64_t>(xcb_get_maximum_request_length(c)) * 4) return;

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const auto width = static_cast<uint16_t>(image.width());
    const auto height = static_cast<uint16_t>(image.height());
    xcb_create_pixmap(c, depth, pixmap, window, width, height);
    const uint32_t noExposures = 0;
    // Without this setting, each copy in Present would send an exposure event back to the program.
    xcb_create_gc(c, gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, height, 0, 0, 0, depth,
                  static_cast<uint32_t>(bytes), image.constBits());
    xcb_flush(c);

    window_ = window;
    pixmap_ = pixmap;
    gc_ = gc;
    ratio_ = ratio;
    size_ = image.size();
    // At ratio 2, a widget at (10, 20) in its window is copied to (20, 40).
    at_ = widget_.mapTo(widget_.window(), QPoint(0, 0)) * static_cast<int>(ratio);
}

bool PrepaintedImage::StillFits() const
{
    const QWindow* handle = widget_.window()->windowHandle();
    if (!handle || !handle->isExposed() || handle->devicePixelRatio() != ratio_) return false;
    if (static_cast<xcb_window_t>(handle->winId()) != window_) return false;
    if (widget_.mapTo(widget_.window(), QPoint(0, 0)) * static_cast<int>(ratio_) != at_) return false;
    if (widget_.size() * ratio_ != size_) return false;
    const QWidget* parent = widget_.parentWidget();
    if (!parent || !parent->isVisible()) return false;
    // A visible sibling stacked above would be painted over.
    const QObjectList& siblings = parent->children();
    // Qt keeps child widgets in stacking order, so only those after this one in the list can cover
    // it.
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(&widget_)) + 1; i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings.at(i));
        if (sibling && sibling->isVisible() && sibling->geometry().intersects(widget_.geometry())) return false;
    }
    return true;
}

bool PrepaintedImage::Present()
{
    xcb_connection_t* c = XcbConnection();
    // Must be called before the widget is shown. The pixmap survives the copy and serves later
    // showings until something invalidates it.
    if (!c || !pixmap_ || widget_.isVisible() || !StillFits()) return false;
    xcb_copy_area(c, pixmap_, window_, gc_, 0, 0, static_cast<int16_t>(at_.x()), static_cast<int16_t>(at_.y()),
                  static_cast<uint16_t>(size_.width()), static_cast<uint16_t>(size_.height()));
    xcb_flush(c);
    return true;
}

void PrepaintedImage::Release()
{
    xcb_connection_t* c = pixmap_ ? XcbConnection() : nullptr;
    if (c) {
        xcb_free_gc(c, gc_);
        xcb_free_pixmap(c, pixmap_);
        xcb_flush(c);
    }
    // Zero is never a valid resource id, so it marks the image as not ready and makes a second
    // Release harmless.
    pixmap_ = gc_ = window_ = 0;
}
