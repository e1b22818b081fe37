// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

#include "ballart.h"
#include "gamewindows.h"
#include "hallview.h"
#include "offscreenscreens.h"

namespace {

const QJsonObject laptop = laptopScreen();
const QJsonObject projector = projectorScreen();

HallView *hallOf(const TForm1 *f)
{
    return f->findChild<HallView *>();
}

void pressF5(TForm1 *f)
{
    QTest::keyClick(f->windowHandle(), Qt::Key_F5);
}

// The area that a hall view's paints covered, since last taken.
class WindowPaints : public QObject
{
public:
    explicit WindowPaints(HallView *hall)
    {
        connect(hall, &HallView::painted, this, [this](const QRegion &r) { m_painted += r; });
    }
    QRegion take() { return std::exchange(m_painted, QRegion()); }

private:
    QRegion m_painted;
};

QImage grab(HallView *hall)
{
    return hall->screen()->grabWindow(hall->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `area` in `image` have `colour`.
int pixelsOf(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

} // namespace

class tst_HallView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTheOtherScreen_data();
    void opensOnTheOtherScreen();
    void f5ClosesIt();
    void nothingWithOneScreen();
    void followsAWholeGame();
    void drawnAtTheScreensSize();
    void closesWhenItsScreenGoes();
    void outOfTheAccessibilityTree();
    void takesNoInput();

private:
    HallView *openHall(TForm1 *f);
    std::unique_ptr<GameWindows> m_windows;
};

void tst_HallView::init()
{
    QVERIFY(setScreens(QJsonArray{laptop, projector}));
    m_windows = std::make_unique<GameWindows>();
    QVERIFY(m_windows->exposed());
    QVERIFY(m_windows->activate());
}

void tst_HallView::cleanup()
{
    m_windows.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

HallView *tst_HallView::openHall(TForm1 *f)
{
    pressF5(f);
    HallView *hall = hallOf(f);
    if (hall && !QTest::qWaitForWindowExposed(hall))
        return nullptr;
    return hall;
}

void tst_HallView::opensOnTheOtherScreen_data()
{
    QTest::addColumn<QJsonArray>("screens");
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("expected");
    QTest::newRow("laptop, projector") << QJsonArray{laptop, projector} << "laptop" << "projector";
    QTest::newRow("played on the projector") << QJsonArray{laptop, projector} << "projector" << "laptop";
    QTest::newRow("the largest of three")
        << QJsonArray{laptop, projector, screenEntry(QStringLiteral("wall"), 3286, 2560, 1440)} << "laptop" << "wall";
    QTest::newRow("the largest other")
        << QJsonArray{laptop, screenEntry(QStringLiteral("tv"), 1366, 1280, 720), projector} << "projector"
        << "laptop";
}

void tst_HallView::opensOnTheOtherScreen()
{
    QFETCH(QJsonArray, screens);
    QFETCH(QString, game);
    QFETCH(QString, expected);
    QVERIFY(setScreens(screens));
    TForm1 *f = m_windows->form1();
    QScreen *gameScreen = screenNamed(game);
    f->move(gameScreen->geometry().topLeft() + QPoint(40, 40));
    QTRY_COMPARE(f->screen(), gameScreen);

    HallView *hall = openHall(f);
    QVERIFY(hall);
    QScreen *target = screenNamed(expected);
    QCOMPARE(hall->screen(), target);
    QVERIFY(hall->windowStates() & Qt::WindowFullScreen);
    QTRY_COMPARE(hall->geometry(), target->geometry());
    QCOMPARE(f->screen(), gameScreen); // the game window stays where it is
}

void tst_HallView::f5ClosesIt()
{
    TForm1 *f = m_windows->form1();
    QPointer<HallView> hall = openHall(f);
    QVERIFY(hall);
    pressF5(f);
    QTRY_VERIFY(!hall); // and its pixels go with it
    QVERIFY(!hallOf(f));

    hall = openHall(f); // and again
    QVERIFY(hall);
    QVERIFY(hall->isExposed());
}

void tst_HallView::nothingWithOneScreen()
{
    QVERIFY(setScreens(QJsonArray{laptop}));
    TForm1 *f = m_windows->form1();
    pressF5(f);
    QCoreApplication::processEvents();
    QVERIFY(!hallOf(f));
    QCOMPARE(QGuiApplication::topLevelWindows().count(f->windowHandle()), 1);
    for (QWindow *w : QGuiApplication::topLevelWindows())
        QVERIFY(!w->isVisible() || w == f->windowHandle());
}

// After each step, the hall view shows what the game window shows, and
// repaints only the parts that changed.
void tst_HallView::followsAWholeGame()
{
    TForm1 *f = m_windows->form1();
    HallView *hall = openHall(f);
    QVERIFY(hall);
    WindowPaints paints(hall);
    const ArtworkIndex content;

    auto same = [&](const char *step) {
        const GameState s = observe(f, content);
        const QByteArray where = QByteArray("after ") + step;
        QVERIFY2(hall->board() == s.board, where);
        QVERIFY2(hall->number() == s.number, where);
        QVERIFY2(hall->ball() == (s.ball ? s.number.toInt() : 0), where);
        if (s.board)
            QVERIFY2(hall->cells() == s.cells, where);
    };
    // What the paints after a step covered, once `expected` is among it.
    auto paintedAfter = [&](const QRect &expected) {
        QRegion r;
        static_cast<void>(QTest::qWaitFor([&] { return (r += paints.take()).contains(expected); }));
        QCoreApplication::processEvents();
        return r + paints.take();
    };

    same("F5");
    QVERIFY(!hall->board());
    userClick(f->Button1);
    same("Nouveau");
    userClick(f->Button4);
    same("Non");
    userClick(f->Button1);
    userClick(f->Button3);
    same("Oui");
    QVERIFY(hall->board());
    QVERIFY(paintedAfter(hall->cellRect(90)).contains(hall->cellRect(1)));

    for (int k = 1; k <= 90; ++k) {
        paints.take();
        userClick(f->Button2);
        same("a draw");
        const int n = f->Label1->text().toInt();
        QCOMPARE(hall->ball(), n);
        const QRegion drawn = paintedAfter(hall->ballRect());
        QVERIFY(drawn.contains(hall->ballRect()));
        QVERIFY(drawn.contains(hall->numberRect()));
        QVERIFY2((drawn - (QRegion(hall->numberRect()) + hall->ballRect())).isEmpty(),
                 "a draw repaints the number and the ball only");

        if (k == 40) { // "Nouveau" and "Non" with the ball pending
            userClick(f->Button1);
            same("Nouveau, ball pending");
            userClick(f->Button4);
            same("Non, ball pending");
            QCOMPARE(hall->ball(), n);
        }
        paints.take();
        userClick(f->Image91);
        same("a collect");
        QCOMPARE(hall->cells()[n - 1], n);
        const QRegion collected = paintedAfter(hall->cellRect(n));
        QVERIFY(collected.contains(hall->cellRect(n)));
        QVERIFY2((collected - (QRegion(hall->cellRect(n)) + hall->ballRect())).isEmpty(),
                 "a collect repaints the cell and the ball only");
    }
    QCOMPARE(partie, -1);
    same("the end of the game");

    // "Oui" with a ball pending drops it and clears the board.
    userClick(f->Button1);
    userClick(f->Button3);
    userClick(f->Button2);
    same("a draw in a new game");
    userClick(f->Button1);
    userClick(f->Button3);
    same("Oui with a ball pending");
    QCOMPARE(hall->ball(), 0);
    QCOMPARE(hall->cells(), (std::array<int, 90>{}));
}

// What it shows is drawn: the balls in their cells, the number in the
// plate's colour, the ball at the size of its place.
void tst_HallView::drawnAtTheScreensSize()
{
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    userClick(f->Button2);
    userClick(f->Image91);
    const int collected = f->Label1->text().toInt();
    userClick(f->Button2);
    const int pending = f->Label1->text().toInt();

    HallView *hall = openHall(f);
    QVERIFY(hall);
    QTRY_VERIFY(!grab(hall).isNull());
    const QImage shown = grab(hall);
    QCOMPARE(shown.size(), hall->screen()->geometry().size());

    const QRect cell = hall->cellRect(collected);
    QVERIFY(cell.width() > 100); // 114 px at 1920 x 1080
    QCOMPARE(shown.copy(cell), BallArt::ballPicture(collected, cell.width()).convertToFormat(QImage::Format_RGB32));
    const int blank = collected == 1 ? 2 : 1;
    const QRect empty = hall->cellRect(blank);
    QImage blankOnGround(empty.size(), QImage::Format_RGB32);
    blankOnGround.fill(f->palette().color(QPalette::Window));
    QPainter(&blankOnGround).drawImage(0, 0, BallArt::blankCell(empty.width()));
    QCOMPARE(shown.copy(empty), blankOnGround);
    QVERIFY(pixelsOf(shown, empty, 0x800080) > 4 * (empty.width() - 2));

    const QRect ball = hall->ballRect();
    QCOMPARE(shown.copy(ball), BallArt::ballPicture(pending, ball.width()).convertToFormat(QImage::Format_RGB32));

    const QRect plate = hall->plateRect();
    const QRgb brown = f->Label1->palette().color(QPalette::WindowText).rgb();
    QCOMPARE(brown & 0xFFFFFF, QRgb(0xA52A2A));
    const int ink = pixelsOf(shown, plate, brown);
    QVERIFY2(ink > plate.width() * plate.height() / 20, qPrintable(QString::number(ink)));
    QCOMPARE(pixelsOf(shown, hall->numberRect(), brown), ink); // a number's ink lies where a draw repaints
    QCOMPARE(shown.pixel(plate.left() + plate.width() / 2, plate.top() + plate.height() / 8) & 0xFFFFFF, QRgb(0xFDFDFE));
    QCOMPARE(shown.pixel(plate.left() + plate.width() / 2, plate.top()) & 0xFFFFFF, QRgb(0x9A031E));
    QCOMPARE(shown.pixel(shown.width() - 2, 2) & 0xFFFFFF, QRgb(0x8E0519));
}

void tst_HallView::closesWhenItsScreenGoes()
{
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    QPointer<HallView> hall = openHall(f);
    QVERIFY(hall);
    QVERIFY(setScreens(QJsonArray{laptop}));
    QTRY_VERIFY(!hall);
    userClick(f->Button2); // the game goes on
    QCOMPARE(partie, 1);
    QVERIFY(f->Image91->isVisible());
    QCOMPARE(QGuiApplication::focusWindow(), f->windowHandle());
}

void tst_HallView::outOfTheAccessibilityTree()
{
    TForm1 *f = m_windows->form1();
    QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(app);
    auto topLevels = [app] {
        QList<QObject *> objects;
        for (int i = 0; i < app->childCount(); ++i)
            objects << app->child(i)->object();
        return objects;
    };
    const QList<QObject *> before = topLevels();
    QVERIFY(before.contains(f));
    HallView *hall = openHall(f);
    QVERIFY(hall);
    QCOMPARE(topLevels(), before);
    QVERIFY(!QAccessible::queryAccessibleInterface(hall));
    QAccessibleInterface *game = QAccessible::queryAccessibleInterface(f);
    for (int i = 0; i < game->childCount(); ++i)
        QVERIFY(game->child(i)->object() != hall);
}

void tst_HallView::takesNoInput()
{
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    HallView *hall = openHall(f);
    QVERIFY(hall);
    QVERIFY(hall->flags() & Qt::WindowDoesNotAcceptFocus);
    QTRY_COMPARE(QGuiApplication::focusWindow(), f->windowHandle());
    QVERIFY(!hall->isActive());

    // Space still plays in the game window.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
    QCOMPARE(partie, 1);
    QVERIFY(f->Image91->isVisible());
    const GameState before = observe(f);
    QTest::mouseClick(hall, Qt::LeftButton, Qt::NoModifier, hall->ballRect().center());
    QTest::mouseClick(hall, Qt::LeftButton, Qt::NoModifier, hall->cellRect(1).center());
    QCOMPARE(observe(f), before);
    QCOMPARE(QGuiApplication::focusWindow(), f->windowHandle());
}

QTEST_MAIN(tst_HallView)
#include "tst_hallview.moc"
