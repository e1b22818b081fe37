// SPDX-License-Identifier: GPL-3.0-or-later
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "gamewindows.h"

// The game window on screens of every size, as the platform gives them to
// it (tests/offscreen-screens.json lays them side by side): moved to a
// screen, it takes the largest client area that the screen's work area
// holds with the frame, up to its designed 800 x 640, keeps its frame inside,
// and still shows what a game needs.
class tst_Screens : public QObject
{
    Q_OBJECT

private slots:
    void createdWhereCentred();
    void fitsEveryScreen_data();
    void fitsEveryScreen();
    void confirmationBarOnTheSmallestScreen();
    void backToALargeScreen();
};

namespace {

// What a screen's work area holds around the window's frame, up to the
// window's design; a fractional scale may cost one pixel a side.
QSize roomFor(const TForm1 *f)
{
    const QRect area = f->screen()->availableGeometry();
    const QMargins frame = f->windowHandle()->frameMargins();
    return QSize(800, 640).boundedTo(area.size().shrunkBy(frame));
}

// The window against its screen, and what a player must see in it: the bands
// whole at their heights, the ball whole in the content area, and the board
// whole wherever the content area is as tall as it.
void checkPlayable(TForm1 *f)
{
    const QRect area = f->screen()->availableGeometry();
    // The frame by the window's margins, which QWidget's own frame geometry
    // may not have caught up with right after a change of screen.
    const QRect frame = f->geometry().marginsAdded(f->windowHandle()->frameMargins());
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1 (client %3) outside the work area %2")
                                                  .arg(describe(frame), describe(area), describe(f->geometry()))));
    const QSize room = roomFor(f);
    QVERIFY2(qAbs(f->width() - room.width()) <= 2 && qAbs(f->height() - room.height()) <= 2,
             qPrintable(QStringLiteral("client %1x%2, room for %3x%4")
                            .arg(f->width()).arg(f->height()).arg(room.width()).arg(room.height())));
    QCOMPARE(f->minimumSize(), f->size()); // still not resizable by dragging
    QCOMPARE(f->maximumSize(), f->size());

    const QRect client = f->rect();
    for (QWidget *band : {static_cast<QWidget *>(f->ToolBar3), static_cast<QWidget *>(f->ToolBar1),
                          static_cast<QWidget *>(f->ToolBar2)}) {
        QCOMPARE(band->height(), 48);
        QCOMPARE(band->width(), f->width());
        QVERIFY(client.contains(windowRect(band)));
    }
    QCOMPARE(windowRect(f->ToolBar2).bottom(), client.bottom());
    QVERIFY(client.contains(windowRect(f->Button2)));
    QVERIFY(client.contains(windowRect(f->RoundRect1)));

    const QRect content = windowRect(f->VertScrollBox1);
    if (f->Image91->isVisible()) {
        const QRect ball = windowRect(f->Image91);
        QCOMPARE(ball.size(), QSize(100, 100));
        QVERIFY2(content.contains(ball), qPrintable(QStringLiteral("ball %1 outside the content area %2")
                                                        .arg(describe(ball), describe(content))));
        QCOMPARE(f->childAt(ball.center()), f->Image91);
    }
    const QRect viewport = windowRect(f->VertScrollBox1->viewport());
    if (f->Panel1->isVisible() && viewport.height() >= 360)
        QVERIFY2(viewport.contains(windowRect(f->Panel1)),
                 qPrintable(QStringLiteral("board %1 outside the view %2")
                                .arg(describe(windowRect(f->Panel1)), describe(viewport))));
}

// The game window's place and size when its native window is made, and the
// work area of the screen it is made on.
class CreationWatch : public QObject
{
public:
    CreationWatch() { qApp->installEventFilter(this); }
    ~CreationWatch() override { qApp->removeEventFilter(this); }
    CreationWatch(const CreationWatch &) = delete;
    CreationWatch &operator=(const CreationWatch &) = delete;

    int creations = 0;
    QRect created;
    QRect area;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WinIdChange) {
            if (auto *form = qobject_cast<TForm1 *>(watched); form && form->windowHandle()) {
                ++creations;
                created = form->geometry();
                area = form->screen()->availableGeometry();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void tst_Screens::createdWhereCentred()
{
    // A window manager may take a new window's place from its creation only,
    // and of the moves asked for later only their sizes: the window must be
    // made where it is to stand, centred in its screen's work area (no frame
    // is known yet), not at the screen's corner.
    CreationWatch watch;
    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    QCOMPARE(watch.creations, 1);
    QCOMPARE(watch.created.size(), f->size());
    QVERIFY2(watch.area.contains(watch.created),
             qPrintable(QStringLiteral("made at %1, outside the work area %2")
                            .arg(describe(watch.created), describe(watch.area))));
    const QPoint off = watch.created.center() - watch.area.center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
             qPrintable(QStringLiteral("made at %1, not centred in the work area %2")
                            .arg(describe(watch.created), describe(watch.area))));
    // Shown, it is centred again with its frame: the client area moves by no
    // more than the frame's difference of sides.
    const QMargins frame = f->windowHandle()->frameMargins();
    const QPoint shift = f->geometry().topLeft() - watch.created.topLeft();
    QVERIFY2(qAbs(shift.x()) <= qAbs(frame.left() - frame.right()) / 2 + 1
                 && qAbs(shift.y()) <= qAbs(frame.top() - frame.bottom()) / 2 + 1,
             qPrintable(QStringLiteral("made at %1, shown at %2 with a frame of %3, %4, %5, %6")
                            .arg(describe(watch.created), describe(f->geometry()))
                            .arg(frame.left())
                            .arg(frame.top())
                            .arg(frame.right())
                            .arg(frame.bottom())));
}

void tst_Screens::fitsEveryScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("scrolls"); // the content area is shorter than the background picture
    QTest::newRow("1280 x 1024") << "desktop" << false;
    QTest::newRow("just the window and its frame") << "exact" << false;
    QTest::newRow("1366 x 560") << "laptop" << true;
    QTest::newRow("1024 x 500") << "netbook" << true;
    QTest::newRow("800 x 420") << "projector" << true;
    QTest::newRow("640 x 300") << "tiny" << true;
    QTest::newRow("1920 x 1080 at 175 %") << "hidpi" << false;
}

void tst_Screens::fitsEveryScreen()
{
    QFETCH(QString, screen);
    QFETCH(bool, scrolls);
    QScreen *target = screenNamed(screen);
    QVERIFY2(target, "the screens come from tests/offscreen-screens.json");

    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    QVERIFY(moveTo(f, target));
    checkPlayable(f);
    if (screen == QLatin1String("desktop") || screen == QLatin1String("exact"))
        QCOMPARE(f->size(), QSize(800, 640));
    QCOMPARE(f->VertScrollBox1->verticalScrollBar()->maximum() > 0, scrolls);

    // A few draws, one of them while the confirmation bar is up.
    userClick(f->Button1);
    checkPlayable(f);
    userClick(f->Button3);
    for (int k = 1; k <= 3; ++k) {
        userClick(f->Button2);
        QCOMPARE(partie, k);
        checkPlayable(f);
        if (k == 2) {
            userClick(f->Button1);
            checkPlayable(f);
        }
        userClick(f->Image91);
        QVERIFY(!f->Image91->isVisible());
        QCOMPARE(observe(f).cells[f->Label1->text().toInt() - 1], f->Label1->text().toInt());
    }
    QVERIFY(f->ToolBar4->isVisible()); // the third draw was made with the bar up
    userClick(f->Button4);
    checkPlayable(f);
}

void tst_Screens::confirmationBarOnTheSmallestScreen()
{
    // Just tall enough for the bands, the bar and the ball: the bar takes the
    // last 48 of the content area, and the window stays inside.
    GameWindows w;
    TForm1 *f = w.form1();
    QVERIFY(moveTo(f, screenNamed(QStringLiteral("tiny"))));
    reachState(f, QStringLiteral("pending"));
    const QRect before = windowRect(f->Image91);
    userClick(f->Button1);
    checkPlayable(f);
    QCOMPARE(windowRect(f->Image91), before.translated(0, 24));
    QCOMPARE(windowRect(f->VertScrollBox1).height(), f->height() - 4 * 48);
    userClick(f->Image91);
    QVERIFY(f->Button2->isEnabled());
    userClick(f->Button2); // a draw while the bar is up
    checkPlayable(f);
    userClick(f->Button4);
    checkPlayable(f);
    QCOMPARE(windowRect(f->Image91), before);
}

void tst_Screens::backToALargeScreen()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending"), GameWindows::Exposed));
    TForm1 *f = w.form1();
    QVERIFY(moveTo(f, screenNamed(QStringLiteral("netbook"))));
    checkPlayable(f);
    QVERIFY(f->height() < 640);
    QVERIFY(moveTo(f, screenNamed(QStringLiteral("desktop"))));
    checkPlayable(f);
    QCOMPARE(f->size(), QSize(800, 640));
    // The layout of a large screen again, as at start.
    QCOMPARE(windowRect(f->VertScrollBox1), QRect(0, 48, 800, 496));
    QCOMPARE(windowRect(f->Panel1), QRect(200, 116, 400, 360));
    QCOMPARE(windowRect(f->Image91), QRect(350, 246, 100, 100));
    QCOMPARE(f->VertScrollBox1->verticalScrollBar()->maximum(), 0);
}

QTEST_MAIN(tst_Screens)
#include "tst_screens.moc"
