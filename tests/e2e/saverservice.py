#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop's screen-saver service on the session bus, which writes each
call it takes to <log>, a line each: "Inhibit <cookie> <arguments...>" and
"UnInhibit <cookie>" (or "Uninhibit" for GNOME's), tab-separated. "ready" comes first, once
the name is on the bus.

Usage: saverservice.py freedesktop|gnome <log>"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

kind, log_path = sys.argv[1], sys.argv[2]
log = open(log_path, "w", buffering=1)
cookies = iter(range(71, 1000))


def write(*words):
    log.write("\t".join(str(w) for w in words) + "\n")


class FreedesktopScreenSaver(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        cookie = next(cookies)
        write("Inhibit", cookie, str(application), str(reason))
        return cookie

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="u", out_signature="")
    def UnInhibit(self, cookie):
        write("UnInhibit", int(cookie))


class GnomeSessionManager(dbus.service.Object):
    @dbus.service.method("org.gnome.SessionManager", in_signature="susu", out_signature="u")
    def Inhibit(self, application, toplevel_xid, reason, flags):
        cookie = next(cookies)
        write("Inhibit", cookie, str(application), int(toplevel_xid), str(reason), int(flags))
        return cookie

    @dbus.service.method("org.gnome.SessionManager", in_signature="u", out_signature="")
    def Uninhibit(self, cookie):
        write("Uninhibit", int(cookie))


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
if kind == "freedesktop":
    name = dbus.service.BusName("org.freedesktop.ScreenSaver", bus)
    service = FreedesktopScreenSaver(bus, "/org/freedesktop/ScreenSaver")
else:
    name = dbus.service.BusName("org.gnome.SessionManager", bus)
    service = GnomeSessionManager(bus, "/org/gnome/SessionManager")
write("ready")
GLib.MainLoop().run()
