// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Prepared pixels on X11: a pixmap on the X server, shown with one copy request.
#include "stimulus/prepared_pixmap.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "x11/xcb_connection.h"

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Owns a reply, which xcb allocates with malloc and leaves to the caller to free. A null reply
// stays null.
template <typename Reply>
ReplyPtr<Reply> Take(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The image format whose bytes the window's visual reads as they are, if there is one.
bool PixelFormatOf(xcb_connection_t* c, xcb_window_t window, uint8_t& depth, QImage::Format& format)
{
    // Each reply costs a round trip to the server, so this is done while preparing and not in
    // Present(). A failed request gives a null reply.
    const auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const auto attributes = Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!geometry || !attributes) return false;
    depth = geometry->depth;
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    // Depth is not the size stored: pixels of depth 24 may be packed in 24 bits, which the 32-bit
    // rows of a QImage would not match.
    bool thirtyTwoBits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
    if (!thirtyTwoBits) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != attributes->visual) continue;
                // With the least significant byte first, these masks put blue, green and red in
                // memory in that order, as QImage's 32-bit formats do on a little-endian machine.
                if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR || v.data->red_mask != 0xff0000 ||
                    v.data->green_mask != 0xff00 || v.data->blue_mask != 0xff)
                    return false;
                format = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
                return true;
            }
        }
    }
    return false;
}

xcb_window_t NativeWindow(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? static_cast<xcb_window_t>(handle->winId()) : 0;
}

}  // namespace

PreparedPixmap::~PreparedPixmap() { Release(); }

bool PreparedPixmap::Prepare(QWidget& window, const QImage& painted, QPoint at)
{
    // Done first, so that a failure below leaves pixmap_ at 0 and StillFor() false, and an earlier
    // pixmap is not left behind.
    Release();
    xcb_connection_t* c = XcbConnection();
    const xcb_window_t target = NativeWindow(window);
    if (!c || !target) return false;
    uint8_t depth = 0;
    QImage::Format format{};
    if (!PixelFormatOf(c, target, depth, format)) return false;
    const QImage image = painted.convertToFormat(format);
    const auto bytes = static_cast<uint64_t>(image.sizeInBytes());
    // The whole image goes in one request, whose limit xcb gives in units of 4 bytes; 64 bytes are
    // kept for the request's own fields. 200 x 100 pixels take 80000 bytes and need a limit of
    // 20016 units.
    if (image.isNull() || bytes + 64 > static_cast<uint64_t>(xcb_get_maximum_request_length(c)) * 4) return false;

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    width_ = static_cast<uint16_t>(image.width());
    height_ = static_cast<uint16_t>(image.height());
    xcb_create_pixmap(c, depth, pixmap, target, width_, height_);
    // Otherwise each copy from the pixmap would send an event back, even where nothing was hidden.
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width_, height_, 0, 0, 0, depth,
                  static_cast<uint32_t>(bytes), image.constBits());
    xcb_flush(c);
    window_ = target;
    pixmap_ = pixmap;
    gc_ = gc;
    x_ = static_cast<int16_t>(at.x());
    y_ = static_cast<int16_t>(at.y());
    return true;
}

bool PreparedPixmap::StillFor(const QWidget& window) { return pixmap_ && NativeWindow(window) == window_; }

void PreparedPixmap::Present()
{
    xcb_connection_t* c = XcbConnection();
    if (!c) return;
    // No reply is waited for. The context was made for a pixmap of the window's own depth, so it
    // can draw to the window too.
    xcb_copy_area(c, pixmap_, window_, gc_, 0, 0, x_, y_, width_, height_);
    xcb_flush(c);
}

void PreparedPixmap::Release()
{
    xcb_connection_t* c = pixmap_ ? XcbConnection() : nullptr;
    if (c) {
        xcb_free_gc(c, gc_);
        xcb_free_pixmap(c, pixmap_);
        xcb_flush(c);
    }
    // With the ids at 0 a second call does nothing, as when the destructor follows an explicit
    // release.
    pixmap_ = gc_ = window_ = 0;
}
