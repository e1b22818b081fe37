// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef KEEPAWAKE_H
#define KEEPAWAKE_H

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

class QDBusPendingCallWatcher;

// Keeps the display awake, and the session from locking for idleness, while
// at least one holder holds it: full screen and the hall view, each while it
// shows. Once none holds it, everything is as it was.
//
// Windows: the GUI thread's execution state. Linux: the session's screen
// saver over D-Bus (org.freedesktop.ScreenSaver, at either of its paths,
// then GNOME's session manager); where no session bus answers, on X11 the X
// server's own screen saver through its extension. Wayland without any of
// those: nothing. Nothing here ever waits on another process, and where
// nothing answers, nothing is reported.
class KeepAwake : public QObject
{
    Q_OBJECT

public:
    // The one the program uses, made at the first call (a child of the
    // application, which ends it).
    static KeepAwake *instance();

    // Before the application is made: where the session gives no bus
    // address, libdbus would start a bus of its own for the X display at
    // the first use of the session bus, Qt's or this one's (dbus-launch
    // --autolaunch, a daemon left running after the program). The address
    // is then the session bus' usual place, where a session that has one
    // keeps it: found there, or not at all.
    static void beforeApplication();

    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    // `holder` holds it, or no longer does; a holder that goes no longer
    // does. `window` is the window that shows (the session manager is told
    // it on X11).
    void hold(const QObject *holder, const QWindow *window);
    void release(const QObject *holder);
    void setHeld(const QObject *holder, const QWindow *window, bool held);
    bool isHeld() const { return !m_holders.isEmpty(); }

    // What keeps the display awake just now, for the suites.
    enum class Means {
        None,            // nothing asked, or nothing answered
        Asking,          // a request on the bus has no answer yet
        ScreenSaver,     // org.freedesktop.ScreenSaver
        SessionManager,  // org.gnome.SessionManager
        X11ScreenSaver,  // the X server's own
        ExecutionState,  // Windows
    };
    Q_ENUM(Means)
    Means means() const;

private:
    void start();
    void stop();
    void ask();
    void answered(QDBusPendingCallWatcher *call);
    void fallBack();
    void setX11(bool suspended);

    QHash<const QObject *, QMetaObject::Connection> m_holders;
    QPointer<const QWindow> m_window; // the last holder's
    // D-Bus: the service tried (an index into the services' table) and the
    // cookie it gave, if any.
    int m_service = 0;
    bool m_asking = false;
    bool m_haveCookie = false;
    quint32 m_cookie = 0;
    bool m_x11 = false;       // the X server's screen saver suspended
    bool m_execution = false; // Windows
};

#endif
