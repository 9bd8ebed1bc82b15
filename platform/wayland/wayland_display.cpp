// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Qt's own connection to the Wayland compositor, and what the layer binds on it.
#include "wayland/wayland_display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "ground/clock.h"
#include "input-timestamps-unstable-v1-client-protocol.h"
#include "presentation-time-client-protocol.h"

namespace {

wl_display* QtsDisplay()
{
    if (!qApp || QGuiApplication::platformName() != QLatin1String("wayland")) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

// What lets go of what it made on the layer's globals, before they go.
std::vector<void (*)()>& UnbindHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

// What the layer binds on Qt's connection, on a queue of its own.
struct LayerBinding {
    WaylandGlobals globals;
    wl_registry* registry = nullptr;
    bool complete = false;
    std::string compositor;  // as its own globals tell

    static void OnGlobal(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto& g = static_cast<LayerBinding*>(self)->globals;
        std::string& compositor = static_cast<LayerBinding*>(self)->compositor;
        if (std::strcmp(interface, "gtk_shell1") == 0) compositor = "mutter";
        else if (std::strncmp(interface, "org_kde_", 8) == 0) compositor = "kwin";
        else if (std::strncmp(interface, "weston_", 7) == 0) compositor = "weston";
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            // 4 has damage_buffer.
            if (version >= 4)
                g.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
            g.subcompositor = static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            g.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.seat) {
            // 5 releases what it made.
            g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
        } else if (std::strcmp(interface, trovak_gtk_shell1_interface.name) == 0) {
            g.gtkShell = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &trovak_gtk_shell1_interface, 1));
        } else if (std::strcmp(interface, zwp_input_timestamps_manager_v1_interface.name) == 0) {
            g.inputTimestamps = static_cast<zwp_input_timestamps_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_input_timestamps_manager_v1_interface, 1));
        } else if (std::strcmp(interface, wp_presentation_interface.name) == 0) {
            g.presentation = static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
            static const wp_presentation_listener listener{OnPresentationClock};
            wp_presentation_add_listener(g.presentation, &listener, &g);
        }
    }
    static void OnPresentationClock(void* globals, wp_presentation*, uint32_t clock)
    {
        static_cast<WaylandGlobals*>(globals)->presentationClock = clock;
    }
    static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

    ~LayerBinding()
    {
        for (void (*forget)() : UnbindHooks()) forget();
        if (globals.inputTimestamps) zwp_input_timestamps_manager_v1_destroy(globals.inputTimestamps);
        if (globals.seat) {
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(globals.seat)) >= WL_SEAT_RELEASE_SINCE_VERSION)
                wl_seat_release(globals.seat);
            else
                wl_seat_destroy(globals.seat);
        }
        if (globals.presentation) wp_presentation_destroy(globals.presentation);
        if (globals.gtkShell) wl_proxy_destroy(globals.gtkShell);
        if (globals.shm) wl_shm_destroy(globals.shm);
        if (globals.subcompositor) wl_subcompositor_destroy(globals.subcompositor);
        if (globals.compositor) wl_compositor_destroy(globals.compositor);
        if (registry) wl_registry_destroy(registry);
        if (globals.queue) wl_event_queue_destroy(globals.queue);
    }
};

LayerBinding* binding = nullptr;

wl_display* displayAtExit = nullptr;

// Qt's event thread (6.4 and 6.8) reads the socket for the main thread, which prepares
// each read for it. Stopped at exit while a read is prepared and not yet
// begun, the thread never cancels it, and Qt's frame thread, stopped next,
// waits for that read for ever. A read of our own ends only once every read
// prepared has been done, so a round trip lets Qt's end first. Bounded: a
// compositor that answers nothing must not hold the exit.
void LetQtsPreparedReadEnd()
{
    wl_display* display = displayAtExit;
    wl_event_queue* queue = wl_display_create_queue(display);
    bool answered = false;
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_callback* sync = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_callback_listener listener{[](void* done, wl_callback*, uint32_t) { *static_cast<bool*>(done) = true; }};
    wl_callback_add_listener(sync, &listener, &answered);
    const Instant deadline = ReadMonotonicClock() + std::chrono::seconds(1);
    const int fd = wl_display_get_fd(display);
    while (!answered && wl_display_get_error(display) == 0) {
        if (wl_display_prepare_read_queue(display, queue) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue) < 0) break;
            continue;
        }
        wl_display_flush(display);
        const Duration left = deadline - ReadMonotonicClock();
        pollfd readable{fd, POLLIN, 0};
        const int ready =
            left > Duration::zero() ? poll(&readable, 1, static_cast<int>(std::chrono::floor<std::chrono::milliseconds>(left).count()) + 1) : 0;
        if (ready > 0 && (readable.revents & POLLIN)) {
            if (wl_display_read_events(display) < 0) break;
        } else {
            wl_display_cancel_read(display);
            // Hung up, or the time is up.
            if (ready != 0 || ReadMonotonicClock() >= deadline) break;
        }
        if (wl_display_dispatch_queue_pending(display, queue) < 0) break;
    }
    wl_callback_destroy(sync);
    wl_event_queue_destroy(queue);
    displayAtExit = nullptr;  // a later application registers anew
}

// Qt closes its connection after the post routines: let go of ours first.
void Unbind()
{
    delete binding;
    binding = nullptr;
}

// Bound at the first use, once Qt's connection is there.
LayerBinding* BindingOnQtsConnection()
{
    if (binding) return binding;
    wl_display* display = QtsDisplay();
    if (!display) return nullptr;
    auto* bound = new LayerBinding;
    binding = bound;
    qAddPostRoutine(Unbind);
    bound->globals.display = display;
    bound->globals.queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), bound->globals.queue);
    bound->registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener listener{LayerBinding::OnGlobal, LayerBinding::OnGlobalRemove};
    wl_registry_add_listener(bound->registry, &listener, bound);
    wl_display_roundtrip_queue(display, bound->globals.queue);
    const WaylandGlobals& g = bound->globals;
    bound->complete = g.compositor && g.subcompositor && g.shm;
    return bound;
}

}  // namespace

void LetQtExitWithoutHanging()
{
    wl_display* display = QtsDisplay();
    if (!display || displayAtExit) return;
    displayAtExit = display;
    qAddPostRoutine(LetQtsPreparedReadEnd);
}

const WaylandGlobals* LayerWaylandGlobals()
{
    LayerBinding* bound = BindingOnQtsConnection();
    return bound && bound->complete ? &bound->globals : nullptr;
}

std::string CompositorName()
{
    LayerBinding* bound = BindingOnQtsConnection();
    return bound ? bound->compositor : std::string();
}

wl_surface* WaylandSurfaceOf(const QWindow& window)
{
    if (!QtsDisplay() || !window.handle()) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", const_cast<QWindow*>(&window)));
}

void WhenLayerUnbinds(void (*forget)())
{
    if (std::ranges::find(UnbindHooks(), forget) == UnbindHooks().end()) UnbindHooks().push_back(forget);
}

bool SleepAnsweringTheCompositor(Instant deadline, bool (*endsEarly)())
{
    const auto ended = [endsEarly] { return endsEarly && endsEarly(); };
    wl_display* display = QtsDisplay();
    if (!display) return false;
    const int fd = wl_display_get_fd(display);
    bool broken = false;
    for (;;) {
        const Duration left = deadline - ReadMonotonicClock();
        if (left <= Duration::zero()) return true;
        const timespec until = ToTimespec(left);
        if (broken) {
            // Qt sees the broken connection itself once its loop runs: until then only the wait goes on.
            nanosleep(&until, nullptr);
            continue;
        }
        // What Qt's event thread read for the layer meanwhile: the socket's poll
        // would not tell of it.
        DispatchLayerEvents();
        if (ended()) return true;
        // As Qt's own loop reads its queue: whatever is queued first, then the socket.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) broken = true;
            if (broken) break;
        }
        if (broken) continue;
        wl_display_flush(display);
        pollfd readable{fd, POLLIN, 0};
        if (ppoll(&readable, 1, &until, nullptr) > 0 && (readable.revents & POLLIN)) {
            if (wl_display_read_events(display) < 0) broken = true;
        } else {
            wl_display_cancel_read(display);
        }
        if (!broken && wl_display_dispatch_pending(display) < 0) broken = true;
        if (!broken) DispatchLayerEvents();
        if (!broken) wl_display_flush(display);  // the answers, such as a pong
        if (ended()) return true;
    }
}

void DispatchLayerEvents()
{
    if (binding) wl_display_dispatch_queue_pending(binding->globals.display, binding->globals.queue);
}

void RoundTripWithCompositor()
{
    if (LayerBinding* bound = BindingOnQtsConnection()) wl_display_roundtrip_queue(bound->globals.display, bound->globals.queue);
}
