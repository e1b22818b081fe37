// SPDX-License-Identifier: GPL-3.0-or-later
// The frame a window manager that publishes no extents puts around the window,
// as X11Frame finds and measures it on the server. The suite plays that
// manager itself, on a connection of its own: it frames the window inside a
// virtual root (_NET_VIRTUAL_ROOTS), and it runs on the X server's second
// screen (DISPLAY=:n.1), whose root is not the first screen's.
#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "desktop/x11frame.h"
#include "desktop/x11reply.h"

namespace {

// A connection of the suite's own, the window manager's, and the root of
// the screen the display names.
struct Manager
{
    Manager()
    {
        int number = 0;
        c = xcb_connect(nullptr, &number);
        if (xcb_connection_has_error(c))
            return;
        root = X11::screen(c, number)->root;
        screenNumber = number;
    }
    ~Manager() { xcb_disconnect(c); }
    Manager(const Manager &) = delete;
    Manager &operator=(const Manager &) = delete;

    xcb_window_t child(xcb_window_t parent, QRect r) const
    {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, qint16(r.x()), qint16(r.y()), quint16(r.width()),
                          quint16(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, w);
        return w;
    }
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    int screenNumber = 0;
};

} // namespace

class TestX11Frame : public QObject
{
    Q_OBJECT

private slots:
    // Framed inside a virtual root: the frame is the virtual root's child,
    // not the virtual root itself; moved, the window knows its place on the
    // root of its own screen.
    void frameInVirtualRoot()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs on X11 only");
        Manager wm;
        QVERIFY(!xcb_connection_has_error(wm.c));
        QCOMPARE(wm.screenNumber, 1); // the fault it looks for is on a screen but the first

        QWindow window;
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        X11Frame frame(&window);
        QCOMPARE(frame.margins(), QMargins()); // no manager yet: unframed

        // A desktop's own window covering the screen, listed as a virtual root.
        const xcb_window_t desk = wm.child(wm.root, QRect(0, 0, 1024, 768));
        const xcb_atom_t virtualRoots = X11::atom(wm.c, "_NET_VIRTUAL_ROOTS", X11::Atom::Create);
        xcb_change_property(wm.c, XCB_PROP_MODE_REPLACE, wm.root, virtualRoots, XCB_ATOM_WINDOW, 32, 1, &desk);
        // A frame in it, 5 px on each side and a 20 px title bar.
        const xcb_window_t border = wm.child(desk, QRect(100, 80, 210, 175));
        xcb_reparent_window(wm.c, xcb_window_t(window.winId()), border, 5, 20);
        wm.sync();
        QTRY_COMPARE_WITH_TIMEOUT(frame.margins(), std::optional<QMargins>(QMargins(5, 20, 5, 5)), 10000);

        const quint32 place[] = {300, 200};
        xcb_configure_window(wm.c, border, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        wm.sync();
        QTRY_COMPARE_WITH_TIMEOUT(window.position(), QPoint(305, 220), 10000);
        QCOMPARE(frame.devicePlace(), std::optional<QPoint>(QPoint(305, 220)));
        QCOMPARE(frame.margins(), std::optional<QMargins>(QMargins(5, 20, 5, 5)));
        xcb_delete_property(wm.c, wm.root, virtualRoots);
        wm.sync();
    }
};

QTEST_MAIN(TestX11Frame)
#include "tst_x11frame.moc"
