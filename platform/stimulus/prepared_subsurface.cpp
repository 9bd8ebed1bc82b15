// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Prepared pixels on Wayland: a buffer of their own on a sub-surface of the window.
#include "stimulus/prepared_subsurface.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "ground/clock.h"
#include "stimulus/stimulus_frames.h"
#include "wayland/presentation.h"
#include "wayland/wayland_display.h"

namespace {

// One shared-memory buffer holding the image as it is (ARGB8888 is
// QImage's premultiplied ARGB32 in little-endian memory).
wl_buffer* BufferOf(wl_shm* shm, const QImage& image)
{
    const auto bytes = static_cast<size_t>(image.sizeInBytes());
    const int fd = memfd_create("trovak-prepared", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    wl_buffer* buffer = nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED) {
            std::memcpy(memory, image.constBits(), bytes);
            munmap(memory, bytes);
            wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
            buffer = wl_shm_pool_create_buffer(pool, 0, image.width(), image.height(),
                                               static_cast<int32_t>(image.bytesPerLine()), WL_SHM_FORMAT_ARGB8888);
            wl_shm_pool_destroy(pool);  // the buffer keeps the memory
        }
    }
    close(fd);
    return buffer;
}

std::set<PreparedSubsurface*>& Prepared()
{
    static std::set<PreparedSubsurface*> prepared;
    return prepared;
}

}  // namespace

PreparedSubsurface::~PreparedSubsurface() { Release(); }

void PreparedSubsurface::OnParentCommitted(void* self, wl_callback* callback, uint32_t)
{
    auto* me = static_cast<PreparedSubsurface*>(self);
    wl_callback_destroy(callback);
    if (me->placed_ == callback) me->placed_ = nullptr;
}

bool PreparedSubsurface::Prepare(QWidget& window, const QImage& painted, QPoint at)
{
    Release();
    const WaylandGlobals* g = LayerWaylandGlobals();
    const QWindow* handle = window.windowHandle();
    if (!g || !handle || !handle->handle()) return false;
    // The surface's own scale must be the whole of the window's: where Qt scales
    // on top of it (QT_SCALE_FACTOR), its pixels would not meet the surface's.
    const qreal ratio = handle->devicePixelRatio();
    const auto scale = static_cast<int>(ratio);
    if (handle->handle()->devicePixelRatio() != ratio || scale < 1) return false;
    wl_surface* parent = WaylandSurfaceOf(*handle);
    if (!parent) return false;

    const QImage image = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage clear(image.size(), QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    buffer_ = BufferOf(g->shm, image);
    clear_ = BufferOf(g->shm, clear);
    width_ = image.width();
    height_ = image.height();
    if (!buffer_ || !clear_) {
        Release();
        return false;
    }
    parent_ = parent;
    // Made from globals on the layer's queue, they and their events stay on it.
    surface_ = wl_compositor_create_surface(g->compositor);
    subsurface_ = wl_subcompositor_get_subsurface(g->subcompositor, surface_, parent_);
    // Its own commits show at once, whatever the window does.
    wl_subsurface_set_desync(subsurface_);
    // In surface coordinates, past a frame the client draws itself.
    const QMargins frame = handle->frameMargins();
    wl_subsurface_set_position(subsurface_, frame.left() + at.x() / scale, frame.top() + at.y() / scale);
    wl_surface_set_buffer_scale(surface_, scale);
    // The pointer passes through it to the window.
    wl_region* none = wl_compositor_create_region(g->compositor);
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
    // Mapped from the start, though clear: weston repaints for a surface only
    // on the outputs a repaint already found it on, and a sub-surface that
    // gets its first buffer with the word would wait for some other repaint.
    Commit(clear_);

    // The sub-surface is placed at the window's next commit: ask to hear of it,
    // and have Qt make one.
    auto* parentOnOurQueue = static_cast<wl_surface*>(wl_proxy_create_wrapper(parent_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(parentOnOurQueue), g->queue);
    placed_ = wl_surface_frame(parentOnOurQueue);
    wl_proxy_wrapper_destroy(parentOnOurQueue);
    static const wl_callback_listener listener{OnParentCommitted};
    wl_callback_add_listener(placed_, &listener, this);
    wl_display_flush(g->display);
    window.update(QRect(0, 0, 1, 1));
    Prepared().insert(this);
    return true;
}

bool PreparedSubsurface::StillFor(const QWidget& window)
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    const QWindow* handle = window.windowHandle();
    if (!g || !surface_ || !handle || WaylandSurfaceOf(*handle) != parent_) return false;
    // What Qt's event thread has read for us already; this does not wait.
    wl_display_dispatch_queue_pending(g->display, g->queue);
    return placed_ == nullptr;
}

void PreparedSubsurface::Commit(wl_buffer* buffer)
{
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
}

bool PreparedSubsurface::ReadyToCommit() const { return surface_ && !placed_ && !shown_; }

bool PreparedSubsurface::AnyReady()
{
    DispatchLayerEvents();
    for (const PreparedSubsurface* prepared : Prepared())
        if (prepared->ReadyToCommit()) return true;
    return false;
}

bool PreparedSubsurface::CommitAnyUnchanged(Instant aimedAt)
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    for (PreparedSubsurface* prepared : Prepared()) {
        if (!g || !prepared->ReadyToCommit()) continue;
        prepared->AskForReport(MonotonicClock::now(), aimedAt, false);
        prepared->Commit(prepared->clear_);
        wl_display_flush(g->display);
        return true;
    }
    return false;
}

void PreparedSubsurface::AskForReport(Instant committed, Instant aimedAt, bool stimulus)
{
    AskWhenPresented(surface_, [committed, aimedAt, stimulus](std::optional<Presentation> p) {
        ReportStimulusFrame({committed, aimedAt, p.value_or(Presentation{})}, stimulus);
    });
}

void PreparedSubsurface::Present()
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (!g || !surface_) return;
    const Instant committing = MonotonicClock::now();
    AskForReport(committing, TakeStimulusAim(committing), true);
    Commit(buffer_);
    wl_display_flush(g->display);
    shown_ = true;
}

void PreparedSubsurface::Withdraw()
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (!g || !surface_ || !shown_) return;
    // The compositor's report on the stimulus has come by now.
    DispatchLayerEvents();
    // Clear again rather than unmapped, ready for the next time.
    Commit(clear_);
    wl_display_flush(g->display);
    shown_ = false;
}

void PreparedSubsurface::Release()
{
    Prepared().erase(this);
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (placed_) wl_callback_destroy(placed_);
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    if (buffer_) wl_buffer_destroy(buffer_);
    if (clear_) wl_buffer_destroy(clear_);
    if (g && surface_) wl_display_flush(g->display);
    placed_ = nullptr;
    subsurface_ = nullptr;
    surface_ = nullptr;
    buffer_ = nullptr;
    clear_ = nullptr;
    parent_ = nullptr;
    shown_ = false;
}
