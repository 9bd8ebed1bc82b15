// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What the controls need of whichever window system the program runs on.
#include "services/window_system.h"

#include <QGuiApplication>

#include "wayland/modal_dialog.h"
#include "wayland/wayland_display.h"
#include "x11/xcb_connection.h"

void SyncWithWindowSystem()
{
    SyncWithXServer();
    RoundTripWithCompositor();
}

std::string WindowSystemName()
{
    if (XcbConnection()) return OnXwayland() ? "xwayland" : "x11";
    if (QGuiApplication::platformName() != QLatin1String("wayland")) return QGuiApplication::platformName().toStdString();
    const std::string compositor = CompositorName();
    return compositor.empty() ? "wayland" : "wayland/" + compositor;
}

void MarkShownWindowModal(QWindow& window) { MarkModalDialog(window); }
