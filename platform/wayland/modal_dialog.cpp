// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// gtk_shell1's version 1, the little of it the layer asks: its interfaces are
// described here, as wayland-scanner would write them, since no Debian package
// ships the protocol's description.
#include "wayland/modal_dialog.h"

#include <QObject>
#include <QWindow>
#include <wayland-client.h>

#include "wayland/wayland_display.h"

extern "C" {
extern const wl_interface trovak_gtk_surface1_interface;

namespace {

const wl_interface* shellTypes[] = {&trovak_gtk_surface1_interface, &wl_surface_interface, nullptr,
                                    &trovak_gtk_surface1_interface};
const wl_message shellRequests[] = {
    {"get_gtk_surface", "no", shellTypes + 0},
    {"set_startup_id", "?s", shellTypes + 2},
    {"system_bell", "?o", shellTypes + 3},
};
const wl_message shellEvents[] = {{"capabilities", "u", shellTypes + 2}};

const wl_interface* surfaceTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message surfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", surfaceTypes},
    {"set_modal", "", surfaceTypes},
    {"unset_modal", "", surfaceTypes},
    {"present", "u", surfaceTypes},
};
const wl_message surfaceEvents[] = {{"configure", "a", surfaceTypes}};

}  // namespace

const wl_interface trovak_gtk_shell1_interface = {"gtk_shell1", 1, 3, shellRequests, 1, shellEvents};
const wl_interface trovak_gtk_surface1_interface = {"gtk_surface1", 1, 4, surfaceRequests, 1, surfaceEvents};
}

namespace {

constexpr uint32_t kGetGtkSurface = 0;
constexpr uint32_t kSetModal = 1;

}  // namespace

void MarkModalDialog(QWindow& window)
{
    const WaylandGlobals* globals = LayerWaylandGlobals();
    wl_surface* surface = WaylandSurfaceOf(window);
    if (!globals || !globals->gtkShell || !surface) return;
    wl_proxy* shell = globals->gtkShell;
    wl_proxy* gtkSurface = wl_proxy_marshal_flags(shell, kGetGtkSurface, &trovak_gtk_surface1_interface,
                                                  wl_proxy_get_version(shell), 0, nullptr, surface);
    if (!gtkSurface) return;
    wl_proxy_marshal_flags(gtkSurface, kSetModal, nullptr, wl_proxy_get_version(gtkSurface), 0);
    // Version 1 has no destructor: the compositor's object goes with the surface.
    QObject::connect(&window, &QObject::destroyed, [gtkSurface] { wl_proxy_destroy(gtkSurface); });
}
