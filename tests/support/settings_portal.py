#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The trovak authors
# SPDX-License-Identifier: MIT
# The settings of GNOME's desktop portal, alone, as a GNOME session has them by
# default: the window buttons' layout ("appmenu:close"), and the colour scheme
# (0, none preferred; `dark` as an argument: 1, the dark style). Qt 6.8 draws
# a window's frame from them in a GNOME session. Prints "ready" once it owns
# the portal's name on the session bus.
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
SETTINGS = {
    "org.freedesktop.appearance": {"color-scheme": GLib.Variant("u", 1 if "dark" in sys.argv[1:] else 0)},
    "org.gnome.desktop.wm.preferences": {"button-layout": GLib.Variant("s", "appmenu:close")},
}


def call(connection, sender, path, interface, method, arguments, invocation):
    if method == "ReadAll":
        wanted = arguments.unpack()[0]
        found = {n: s for n, s in SETTINGS.items() if not wanted or n in wanted}
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
        return
    namespace, key = arguments.unpack()
    value = SETTINGS.get(namespace, {}).get(key)
    if value is None:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
    elif method == "Read":  # the first version's answer: the value inside one more variant
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value),)))
    else:
        invocation.return_value(GLib.Variant("(v)", (value,)))


def get(connection, sender, path, interface, name):
    return GLib.Variant("u", 2)


loop = GLib.MainLoop()
node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)


def on_bus(connection, name):
    connection.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], call, get, None)


def acquired(connection, name):
    print("ready", flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, on_bus,
                 acquired, lambda *_: loop.quit())
loop.run()
sys.exit(1)
