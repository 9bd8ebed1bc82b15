// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Qt's own connection to the Wayland compositor, and what the layer binds on it.
#pragma once

#include <cstdint>
#include <string>

#include "ground/clock.h"

struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_proxy;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct wl_surface;
struct wp_presentation;
struct zwp_input_timestamps_manager_v1;
class QWindow;

// Globals of the layer's own on Qt's connection. Their events come on a queue
// that only the layer dispatches, so that Qt never sees them.
struct WaylandGlobals {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;  // the first seat; null where there is none
    wl_proxy* gtkShell = nullptr;  // GNOME's own protocol; null elsewhere
    wp_presentation* presentation = nullptr;  // null where the compositor has none
    uint32_t presentationClock = 1;    // the clock its reports are on (CLOCK_MONOTONIC until it says)
    zwp_input_timestamps_manager_v1* inputTimestamps = nullptr;  // null where the compositor has none
};

// Described in modal_dialog.cpp: no package ships GNOME's protocol.
extern "C" const wl_interface trovak_gtk_shell1_interface;

// Null off Wayland, or where the compositor lacks one of them.
const WaylandGlobals* LayerWaylandGlobals();

// The compositor, by the globals only it offers: "mutter", "kwin" or
// "weston"; empty where it is none of them, or off Wayland.
std::string CompositorName();

// Qt's surface for a window; null off Wayland or before the window is shown.
wl_surface* WaylandSurfaceOf(const QWindow& window);

// Qt 6.4 and 6.8 can hang as they close the Wayland connection; this has a round trip
// run just before, so that it does not. Once, after Qt's connection is up.
// Does nothing off Wayland.
void LetQtExitWithoutHanging();

// Runs the layer's handlers of what Qt's event thread has read for it; does not wait.
void DispatchLayerEvents();

// Blocks until the compositor has handled every request sent so far; Qt only
// sends them when its event loop next runs. Does nothing off Wayland.
void RoundTripWithCompositor();

// Blocks until `deadline` (CLOCK_MONOTONIC, ns) as a sleep would, but reads
// what the compositor sends meanwhile and lets Qt take it, on this thread,
// which is Qt's own for it: a compositor pings a window, at each move of the
// pointer over it on GNOME, and takes one that does not answer within seconds
// for hung. Qt's handlers answer at once; input, configures and the like they
// only queue for the event loop, so nothing is painted or handled. The layer's
// own handlers run meanwhile too, and the sleep ends at once where `endsEarly`
// then says so (a fresh press of Space or Enter, wayland_key_watch.h). False
// off Wayland, having done nothing.
bool SleepAnsweringTheCompositor(Instant deadline, bool (*endsEarly)() = nullptr);

// `forget` lets go of what it made on the layer's globals: it is called before
// they go, with Qt's connection. Once however often it is asked.
void WhenLayerUnbinds(void (*forget)());
