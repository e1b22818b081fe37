// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/keepawake.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QPointer>
#include <QWindow>

#include <array>
#include <utility>

#ifdef TAVORIN_HAVE_DBUS
#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariant>
#include <QVariantList>
#endif

#ifdef TAVORIN_HAVE_DBUS
#include <unistd.h>
#endif

#ifdef TAVORIN_HAVE_XCB
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef TAVORIN_HAVE_DBUS
// The services that keep a session awake, in the order they are asked: the
// first that answers gives the cookie, and takes it back.
struct Service {
    const char *name, *path, *interface, *inhibit, *uninhibit;
    bool session; // GNOME's session manager: a window and flags as well
};
constexpr std::array<Service, 3> services{{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "Inhibit", "UnInhibit", false},
    // where the older path alone is served
    {"org.freedesktop.ScreenSaver", "/ScreenSaver", "org.freedesktop.ScreenSaver", "Inhibit", "UnInhibit", false},
    {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Inhibit", "Uninhibit",
     true},
}};
// GNOME's flag for "the session is not to be marked idle".
constexpr quint32 inhibitIdle = 8;

QDBusMessage call(const Service &s, const char *method)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(s.name), QLatin1String(s.path),
                                                    QLatin1String(s.interface), QLatin1String(method));
    // A service that is not running is not started for this.
    m.setAutoStartService(false);
    return m;
}

// The session bus, where the session has one. Without its address libdbus
// would start a bus of its own for the X display (dbus-launch): none is
// asked for then.
bool sessionBus()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    return QDBusConnection::sessionBus().isConnected();
}

// Words of the program's own, which desktops show in their lists of what
// keeps the session awake: its name, and its launcher's description.
QString applicationName()
{
    return QStringLiteral("Tavorin");
}

QString reason()
{
    return QStringLiteral("Tirage du loto");
}
#endif

#ifdef TAVORIN_HAVE_XCB
xcb_connection_t *x11Connection()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

} // namespace

KeepAwake *KeepAwake::instance()
{
    static QPointer<KeepAwake> one;
    if (!one)
        one = new KeepAwake(QCoreApplication::instance());
    return one;
}

void KeepAwake::beforeApplication()
{
#ifdef TAVORIN_HAVE_DBUS
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = "/run/user/" + QByteArray::number(getuid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/bus");
#endif
}

KeepAwake::KeepAwake(QObject *parent)
    : QObject(parent)
{
#ifdef TAVORIN_HAVE_XCB
    // Asked now, answered by the time it is needed: at F11 the server is
    // busy with the window's new size, and a question then waits behind it.
    if (xcb_connection_t *c = x11Connection())
        xcb_prefetch_extension_data(c, &xcb_screensaver_id);
#endif
}

KeepAwake::~KeepAwake()
{
    if (!isHeld())
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_holders))
        disconnect(c);
    m_holders.clear();
    stop();
}

void KeepAwake::hold(const QObject *holder, const QWindow *window)
{
    if (window)
        m_window = window;
    if (m_holders.contains(holder))
        return;
    const bool first = !isHeld();
    m_holders.insert(holder, connect(holder, &QObject::destroyed, this, [this, holder] { release(holder); }));
    if (first)
        start();
}

void KeepAwake::release(const QObject *holder)
{
    const auto it = m_holders.constFind(holder);
    if (it == m_holders.cend())
        return;
    disconnect(*it);
    m_holders.erase(it);
    if (!isHeld() || m_window.data() == holder)
        m_window = nullptr;
    if (!isHeld())
        stop();
}

void KeepAwake::setHeld(const QObject *holder, const QWindow *window, bool held)
{
    if (held)
        hold(holder, window);
    else
        release(holder);
}

KeepAwake::Means KeepAwake::means() const
{
    if (m_execution)
        return Means::ExecutionState;
    if (m_x11)
        return Means::X11ScreenSaver;
#ifdef TAVORIN_HAVE_DBUS
    if (m_haveCookie)
        return services[std::size_t(m_service)].session ? Means::SessionManager : Means::ScreenSaver;
#endif
    if (m_asking)
        return Means::Asking;
    return Means::None;
}

void KeepAwake::start()
{
#ifdef Q_OS_WIN
    // The state is the calling thread's: this one's, the GUI thread.
    m_execution = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED) != 0;
#else
#ifdef TAVORIN_HAVE_DBUS
    if (sessionBus()) {
        // An answer still to come, or a cookie still held, stands for this
        // hold as well.
        if (!m_asking && !m_haveCookie)
            ask();
        return;
    }
#endif
    fallBack();
#endif
}

void KeepAwake::stop()
{
#ifdef Q_OS_WIN
    if (m_execution) {
        SetThreadExecutionState(ES_CONTINUOUS);
        m_execution = false;
    }
#endif
#ifdef TAVORIN_HAVE_DBUS
    // A request still on its way gives its cookie back when it comes.
    if (m_haveCookie) {
        const Service &s = services[std::size_t(m_service)];
        QDBusMessage m = call(s, s.uninhibit);
        m.setArguments({QVariant::fromValue(m_cookie)});
        QDBusConnection::sessionBus().send(m);
        m_haveCookie = false;
    }
#endif
    setX11(false);
}

void KeepAwake::ask()
{
#ifdef TAVORIN_HAVE_DBUS
    const Service &s = services[std::size_t(m_service)];
    QDBusMessage m = call(s, s.inhibit);
    if (s.session) {
        QString app = QGuiApplication::desktopFileName();
        if (app.isEmpty())
            app = applicationName();
        quint32 xid = 0;
        if (m_window && QGuiApplication::platformName().startsWith(QLatin1String("xcb")))
            xid = quint32(m_window->winId());
        m.setArguments({app, QVariant::fromValue(xid), reason(), QVariant::fromValue(inhibitIdle)});
    } else {
        m.setArguments({applicationName(), reason()});
    }
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &KeepAwake::answered);
#endif
}

void KeepAwake::answered(QDBusPendingCallWatcher *watcher)
{
#ifdef TAVORIN_HAVE_DBUS
    watcher->deleteLater();
    m_asking = false;
    const QDBusPendingReply<quint32> reply = *watcher;
    if (!reply.isError()) {
        m_cookie = reply.value();
        m_haveCookie = true;
        // Released meanwhile: the cookie goes straight back.
        if (!isHeld())
            stop();
        return;
    }
    // Not served there (or not answering): the next service, then the X
    // server's own screen saver.
    if (++m_service < int(services.size())) {
        if (isHeld())
            ask();
        else
            m_service = 0;
        return;
    }
    m_service = 0;
    if (isHeld())
        fallBack();
#else
    Q_UNUSED(watcher)
#endif
}

void KeepAwake::fallBack()
{
    setX11(true);
}

void KeepAwake::setX11(bool suspended)
{
#ifdef TAVORIN_HAVE_XCB
    if (suspended == m_x11)
        return;
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    // The server counts each client's suspensions, and ends them when the
    // client goes: one each way is all this asks.
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!ext || !ext->present)
        return;
    xcb_screensaver_suspend(c, suspended ? 1 : 0);
    xcb_flush(c);
    m_x11 = suspended;
#else
    Q_UNUSED(suspended)
#endif
}
