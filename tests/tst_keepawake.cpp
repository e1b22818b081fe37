// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <vector>

#include "desktop/keepawake.h"

// What keeps the display awake, against services of the suite's own on a
// session bus of its own (the test runs under dbus-run-session): each is
// served on a connection apart from the program's, so that every call goes
// through the bus as it would to a desktop's service.
namespace {

struct Call {
    QString method;
    quint32 cookie = 0; // the one given, or given back
    QVariantList arguments;
};

// org.freedesktop.ScreenSaver and org.gnome.SessionManager in one: the
// interface it is registered under is the one it serves. A reply to Inhibit
// can be held back, to come after the program has released.
class Service : public QObject
{
    Q_OBJECT

public:
    QList<Call> calls;
    bool holdBack = false;
    QList<QDBusMessage> heldBack;
    quint32 next = 40;

    quint32 inhibit(const QDBusMessage &message)
    {
        const quint32 cookie = next++;
        calls.append({QStringLiteral("Inhibit"), cookie, message.arguments()});
        if (holdBack) {
            message.setDelayedReply(true);
            heldBack.append(message.createReply(QVariant::fromValue(cookie)));
        }
        return cookie;
    }
    void uninhibit(const QString &method, quint32 cookie) { calls.append({method, cookie, {}}); }
};

class ScreenSaverObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit ScreenSaverObject(Service *s) : m_s(s) {}

public slots:
    uint Inhibit(const QString &, const QString &, const QDBusMessage &message) { return m_s->inhibit(message); }
    void UnInhibit(uint cookie) { m_s->uninhibit(QStringLiteral("UnInhibit"), cookie); }
    // Answered after every call made before it on the same connection.
    void Barrier() {}

private:
    Service *m_s;
};

class SessionManagerObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public:
    explicit SessionManagerObject(Service *s) : m_s(s) {}

public slots:
    uint Inhibit(const QString &, uint, const QString &, uint, const QDBusMessage &message)
    {
        return m_s->inhibit(message);
    }
    void Uninhibit(uint cookie) { m_s->uninhibit(QStringLiteral("Uninhibit"), cookie); }
    void Barrier() {}

private:
    Service *m_s;
};

const QString freedesktopName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString gnomeName = QStringLiteral("org.gnome.SessionManager");

// Services on the bus for one test: `where` names each ("freedesktop",
// "freedesktop-old" at /ScreenSaver alone, "gnome").
class Desktop
{
public:
    explicit Desktop(const QStringList &where)
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop")))
    {
        for (const QString &w : where) {
            if (w.startsWith(QLatin1String("freedesktop"))) {
                m_objects.emplace_back(std::make_unique<ScreenSaverObject>(&freedesktop));
                const QString path = w == QLatin1String("freedesktop-old") ? QStringLiteral("/ScreenSaver")
                                                                           : QStringLiteral("/org/freedesktop/ScreenSaver");
                m_paths.append(path);
                m_connection.registerObject(path, m_objects.back().get(), QDBusConnection::ExportAllSlots);
                m_connection.registerService(freedesktopName);
                m_barrier = {freedesktopName, path, freedesktopName};
            } else {
                m_objects.emplace_back(std::make_unique<SessionManagerObject>(&gnome));
                m_paths.append(QStringLiteral("/org/gnome/SessionManager"));
                m_connection.registerObject(m_paths.back(), m_objects.back().get(), QDBusConnection::ExportAllSlots);
                m_connection.registerService(gnomeName);
                if (m_barrier.isEmpty())
                    m_barrier = {gnomeName, m_paths.back(), gnomeName};
            }
        }
    }
    ~Desktop()
    {
        for (const QString &path : std::as_const(m_paths))
            m_connection.unregisterObject(path);
        m_connection.unregisterService(freedesktopName);
        m_connection.unregisterService(gnomeName);
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    // Every call the program made so far has reached the services.
    bool settle() const
    {
        if (m_barrier.isEmpty())
            return true;
        const QDBusMessage m = QDBusMessage::createMethodCall(m_barrier[0], m_barrier[1], m_barrier[2],
                                                              QStringLiteral("Barrier"));
        QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(m);
        return QTest::qWaitFor([&] { return call.isFinished(); }, 10000) && !call.isError();
    }

    Service freedesktop, gnome;

private:
    QDBusConnection m_connection;
    std::vector<std::unique_ptr<QObject>> m_objects;
    QStringList m_paths;
    QStringList m_barrier;
};

bool settled(const KeepAwake &keep)
{
    return QTest::qWaitFor([&] { return keep.means() != KeepAwake::Means::Asking; }, 10000);
}

} // namespace

class tst_KeepAwake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holders_data();
    void holders();
    void services_data();
    void services();
    void lateAnswer_data();
    void lateAnswer();
    void noSessionBus();
};

void tst_KeepAwake::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && QDBusConnection::sessionBus().isConnected(),
             "the suite runs on a session bus of its own (dbus-run-session)");
}

// Steps by two holders, A and B: "+A" holds, "-A" releases, "xA" destroys
// A. After each step, whether the service holds an inhibition.
void tst_KeepAwake::holders_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("inhibited");
    QTest::addColumn<int>("inhibits");

    QTest::newRow("one view, shown then put away") << QStringList{"+A", "-A"} << QList<bool>{true, false} << 1;
    QTest::newRow("both views: one inhibition until the last goes")
        << QStringList{"+A", "+B", "-A", "-B"} << QList<bool>{true, true, true, false} << 1;
    QTest::newRow("the first shown goes last") << QStringList{"+A", "+B", "-B", "-A"}
                                               << QList<bool>{true, true, true, false} << 1;
    QTest::newRow("held twice by one, released once") << QStringList{"+A", "+A", "-A"}
                                                      << QList<bool>{true, true, false} << 1;
    QTest::newRow("released without holding") << QStringList{"-A", "+B", "-A", "-B"}
                                              << QList<bool>{false, true, true, false} << 1;
    QTest::newRow("the holder destroyed while it holds") << QStringList{"+A", "+B", "xA", "xB"}
                                                         << QList<bool>{true, true, true, false} << 1;
    QTest::newRow("shown again: a new inhibition") << QStringList{"+A", "-A", "+B", "-B"}
                                                   << QList<bool>{true, false, true, false} << 2;
}

void tst_KeepAwake::holders()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, inhibited);
    QFETCH(int, inhibits);

    Desktop desktop({QStringLiteral("freedesktop")});
    KeepAwake keep;
    auto a = std::make_unique<QObject>(), b = std::make_unique<QObject>();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        std::unique_ptr<QObject> &holder = step.endsWith(u'A') ? a : b;
        if (step.startsWith(u'+'))
            keep.hold(holder.get(), nullptr);
        else if (step.startsWith(u'-'))
            keep.release(holder.get());
        else
            holder.reset();
        QVERIFY(settled(keep));
        QVERIFY(desktop.settle());
        // Inhibitions given and not given back.
        QList<quint32> open;
        for (const Call &c : std::as_const(desktop.freedesktop.calls)) {
            if (c.method == QLatin1String("Inhibit"))
                open.append(c.cookie);
            else
                QVERIFY2(open.removeOne(c.cookie), qPrintable(QStringLiteral("%1 gave back %2, not given")
                                                                  .arg(step).arg(c.cookie)));
        }
        QCOMPARE(open.size(), inhibited[i] ? 1 : 0);
        QCOMPARE(keep.isHeld(), inhibited[i]);
        QCOMPARE(keep.means(), inhibited[i] ? KeepAwake::Means::ScreenSaver : KeepAwake::Means::None);
    }
    const auto asked = std::count_if(desktop.freedesktop.calls.cbegin(), desktop.freedesktop.calls.cend(),
                                     [](const Call &c) { return c.method == QLatin1String("Inhibit"); });
    QCOMPARE(asked, inhibits);
}

// Which service is asked, as the desktops serve them: the first found of
// the freedesktop one at its two paths, then GNOME's, whose call says
// "idle" (8).
void tst_KeepAwake::services_data()
{
    QTest::addColumn<QStringList>("where");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<KeepAwake::Means>("means");

    QTest::newRow("KDE, Xfce: the freedesktop service")
        << QStringList{"freedesktop"} << "freedesktop" << KeepAwake::Means::ScreenSaver;
    QTest::newRow("its older path alone") << QStringList{"freedesktop-old"} << "freedesktop"
                                          << KeepAwake::Means::ScreenSaver;
    QTest::newRow("GNOME: the session manager alone") << QStringList{"gnome"} << "gnome"
                                                      << KeepAwake::Means::SessionManager;
    QTest::newRow("both: the freedesktop one only") << QStringList{"freedesktop", "gnome"} << "freedesktop"
                                                    << KeepAwake::Means::ScreenSaver;
    QTest::newRow("neither: nothing, and no error") << QStringList{} << QString() << KeepAwake::Means::None;
}

void tst_KeepAwake::services()
{
    QFETCH(QStringList, where);
    QFETCH(QString, asked);
    QFETCH(KeepAwake::Means, means);

    Desktop desktop(where);
    KeepAwake keep;
    QObject view;
    keep.hold(&view, nullptr);
    QVERIFY(settled(keep));
    QCOMPARE(keep.means(), means);
    keep.release(&view);
    QVERIFY(settled(keep));
    QVERIFY(desktop.settle());
    QCOMPARE(keep.means(), KeepAwake::Means::None);

    const Service *used = asked == QLatin1String("gnome") ? &desktop.gnome : &desktop.freedesktop;
    const Service *unused = used == &desktop.gnome ? &desktop.freedesktop : &desktop.gnome;
    QVERIFY(unused->calls.isEmpty());
    if (asked.isEmpty()) {
        QVERIFY(used->calls.isEmpty());
        return;
    }
    QCOMPARE(used->calls.size(), 2);
    QCOMPARE(used->calls[0].method, QStringLiteral("Inhibit"));
    QCOMPARE(used->calls[1].method, asked == QLatin1String("gnome") ? QStringLiteral("Uninhibit")
                                                                    : QStringLiteral("UnInhibit"));
    QCOMPARE(used->calls[1].cookie, used->calls[0].cookie);
    const QVariantList args = used->calls[0].arguments;
    if (asked == QLatin1String("gnome")) {
        QCOMPARE(args.size(), 4);
        QCOMPARE(args[3].toUInt(), 8u);
    } else {
        QCOMPARE(args.size(), 2);
    }
    // Some words for the desktop's list of what keeps it awake.
    QVERIFY(!args[0].toString().isEmpty());
    QVERIFY(!args[args.size() == 4 ? 2 : 1].toString().isEmpty());
}

// The answer to Inhibit comes after the view has gone (and, in one case,
// another has come): the cookie goes back at once, or is kept for the view
// that shows.
void tst_KeepAwake::lateAnswer_data()
{
    QTest::addColumn<bool>("shownAgain");
    QTest::newRow("put away before the answer") << false;
    QTest::newRow("put away and shown again before the answer") << true;
}

void tst_KeepAwake::lateAnswer()
{
    QFETCH(bool, shownAgain);

    Desktop desktop({QStringLiteral("freedesktop")});
    desktop.freedesktop.holdBack = true;
    KeepAwake keep;
    QObject view, again;
    keep.hold(&view, nullptr);
    QTRY_COMPARE(desktop.freedesktop.heldBack.size(), 1);
    QCOMPARE(keep.means(), KeepAwake::Means::Asking);
    keep.release(&view);
    if (shownAgain)
        keep.hold(&again, nullptr);
    QVERIFY(desktop.settle());
    QCOMPARE(desktop.freedesktop.calls.size(), 1); // no second Inhibit while one is on its way

    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"))
                .send(desktop.freedesktop.heldBack.takeFirst()));
    QVERIFY(settled(keep));
    QVERIFY(desktop.settle());
    const quint32 cookie = desktop.freedesktop.calls[0].cookie;
    if (shownAgain) {
        QCOMPARE(desktop.freedesktop.calls.size(), 1);
        QCOMPARE(keep.means(), KeepAwake::Means::ScreenSaver);
        keep.release(&again);
        QVERIFY(desktop.settle());
    } else {
        QCOMPARE(keep.means(), KeepAwake::Means::None);
    }
    QCOMPARE(desktop.freedesktop.calls.size(), 2);
    QCOMPARE(desktop.freedesktop.calls[1].method, QStringLiteral("UnInhibit"));
    QCOMPARE(desktop.freedesktop.calls[1].cookie, cookie);
}

// Without the session's bus address nothing is asked of any bus (libdbus
// would start a bus of its own otherwise), nor reported.
void tst_KeepAwake::noSessionBus()
{
    Desktop desktop({QStringLiteral("freedesktop")});
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    KeepAwake keep;
    QObject view;
    keep.hold(&view, nullptr);
    const KeepAwake::Means means = keep.means();
    keep.release(&view);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QCOMPARE(means, KeepAwake::Means::None); // no X server here (offscreen)
    QVERIFY(desktop.settle());
    QVERIFY(desktop.freedesktop.calls.isEmpty());
}

QTEST_MAIN(tst_KeepAwake)
#include "tst_keepawake.moc"
