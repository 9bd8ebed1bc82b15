// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Keeps Xwayland's buffers of the program's windows in use through a wait.
#include "stimulus/xwayland_buffers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "x11/xcb_connection.h"

namespace {
constexpr uint32_t kEvery = 500;       // well inside Xwayland's one second
constexpr uint32_t kLastBefore = 250;  // weston's repaint loop ends about 30 ms after a commit
}  // namespace

std::vector<uint32_t> BufferKeepAliveTimes(uint32_t waitMs)
{
    std::vector<uint32_t> times;
    if (waitMs <= kLastBefore) return times;
    for (uint32_t at = waitMs - kLastBefore;; at -= kEvery) {
        times.insert(times.begin(), at);
        if (at < kEvery) break;
    }
    return times;
}

void KeepWindowBuffersInUse()
{
    xcb_connection_t* c = XcbConnection();
    if (!c) return;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isExposed() || !window->handle()) continue;
        const auto id = static_cast<xcb_window_t>(window->winId());
        const xcb_gcontext_t gc = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        xcb_copy_area(c, id, id, gc, 0, 0, 0, 0, 1, 1);
        xcb_free_gc(c, gc);
    }
    xcb_flush(c);
}
