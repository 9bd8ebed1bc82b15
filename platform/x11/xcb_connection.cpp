// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Small services of the window system that several controls share.
#include "x11/xcb_connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <xcb/xcb.h>

#include <cstdlib>
// xkb.h names a field "explicit", a C++ keyword.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif

xcb_connection_t* XcbConnection()
{
    // The interface exists whenever Qt was built with xcb, so ask for the platform too.
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool OnXwayland()
{
    xcb_connection_t* c = XcbConnection();
    if (!c) return false;
    static xcb_connection_t* asked = nullptr;
    static bool xwayland = false;
    if (asked != c) {
        asked = c;
        // Xwayland names its screens' outputs so; from version 23 it also has an extension of that name.
        for (const QScreen* screen : QGuiApplication::screens())
            xwayland = xwayland || screen->name().startsWith(QLatin1String("XWAYLAND"));
        constexpr char name[] = "XWAYLAND";
        xcb_query_extension_reply_t* reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
        xwayland = xwayland || (reply && reply->present);
        std::free(reply);
    }
    return xwayland;
}

void SyncWithXServer()
{
    xcb_connection_t* connection = XcbConnection();
    if (!connection) return;
    // A round trip: the reply comes only after all earlier requests are done.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void KeepKeymapOnKeyboardSwitch()
{
    xcb_connection_t* connection = XcbConnection();
    if (!connection) return;
    // Clears only this one selection; Qt keeps its map and state notifications.
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY,
                          XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY, 0, 0, 0, nullptr);
    xcb_flush(connection);
}
