// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <memory>

#include "art/ballart.h"
#include "desktop/gamedisplay.h"
#include "desktop/halllayout.h"
#include "desktop/hallscene.h"
#include "desktop/hallview.h"
#include "gamewindows.h"
#include "offscreenscreens.h"
#include "wholegame.h"

namespace {

const QJsonObject laptop = laptopScreen();
const QJsonObject projector = projectorScreen();

// Works because the hall view is a QObject child of the form although it is a window of its own.
// Returns null while none is open.
HallView *hallOf(const TForm1 *f)
{
    return f->findChild<HallView *>();
}

// Sends the key to the native window, so it takes the form's normal shortcut and focus path.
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
        // Passing this object as the context ends the connection when it is destroyed, so no paint
        // reaches a dead object.
        connect(hall, &HallView::painted, this, [this](const QRegion &r) { m_painted += r; });
    }
    // Returns the collected area and empties it in one step, so the next call sees only later
    // paints.
    QRegion take() { return std::exchange(m_painted, QRegion()); }

private:
    QRegion m_painted;
};

QImage grab(HallView *hall)
{
    // Reads what is on the screen instead of rendering the view again, so a missing repaint shows
    // up.
    return hall->screen()->grabWindow(hall->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `area` in `image` have `colour`.
int pixelsOf(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The mask drops
    // alpha, and the area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// How many pixels of `area` in `image` are within `distance` of `colour`
// (the largest difference of a channel).
int pixelsNear(const QImage &image, const QRect &area, QColor colour, int distance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            count += channelDistance(image.pixelColor(x, y), colour) <= distance;
        }
    return count;
}

// The rows of `area` in which `image` has `colour`, from the first to the last.
int heightOf(const QImage &image, const QRect &area, QRgb colour)
{
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (pixelsOf(image, QRect(area.left(), y, area.width(), 1), colour) > 0) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// The box of the pixels of `image` outside the central 90 % of its width and
// of its height that are neither `ground` nor `band`: where a TV that crops
// 5 % of each side may cut what the room reads.
QRect inkOutsideTitleSafe(const QImage &image, QRgb ground, QRgb band)
{
    const QRectF central(image.width() * 0.05, image.height() * 0.05, image.width() * 0.9, image.height() * 0.9);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const bool row = y >= central.top() && y + 1 <= central.bottom();
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row && x >= central.left() && x + 1 <= central.right()) {
                x = int(central.right()) - 1; // to the first pixel past it
                continue;
            }
            const QRgb c = line[x] & 0xFFFFFF;
            if (c != (ground & 0xFFFFFF) && c != (band & 0xFFFFFF))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Whether `r` lies inside the central 90 % of a screen of `size`.
bool titleSafe(const QRect &r, QSize size)
{
    return QRectF(size.width() * 0.05, size.height() * 0.05, size.width() * 0.9, size.height() * 0.9)
        .contains(QRectF(r));
}

// The box of the pixels of `area` that are neither `ground` nor `frame`.
QRect inkOf(const QImage &image, const QRect &area, QRgb ground, QRgb frame)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c != (ground & 0xFFFFFF) && c != (frame & 0xFFFFFF))
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The lightest of the darkest pixels of `area`: its lightness, 0 to 1, such
// that `share` of the pixels are darker.
qreal darkest(const QImage &image, const QRect &area, qreal share)
{
    std::vector<qreal> lightness;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lightness.push_back(image.pixelColor(x, y).lightnessF());
    std::sort(lightness.begin(), lightness.end());
    return lightness.empty() ? 1 : lightness[std::size_t(share * qreal(lightness.size() - 1))];
}

// A game's state as a display gives it, set by the test: for the scene alone.
class FakeDisplay : public GameDisplay
{
public:
    explicit FakeDisplay(const Look &look)
        : m_look(look)
    {
    }
    QString plate;
    int shownBall = 0;
    bool board = false;
    std::array<int, 90> cells{};
    QList<int> calls;
    int drawn = 0;

    void watch() override {}
    void unwatch() override {}
    QString number() const override { return plate; }
    int ball() const override { return shownBall; }
    int cell(int n) const override { return n >= 1 && n <= 90 ? cells[std::size_t(n - 1)] : -1; }
    bool showsBoard() const override { return board; }
    QList<int> lastCalls(int count) const override { return calls.mid(0, count); }
    int draws() const override { return drawn; }
    Look look() const override { return m_look; }
    QString title() const override { return {}; }
    QScreen *screen() const override { return nullptr; }
    void giveKeyboardBack() override {}

private:
    Look m_look;
};

// The platform tells that it has put `window` on `screen`, full screen there,
// as a window manager does with its own ConfigureNotify.
void platformMoves(QWindow *window, QScreen *screen)
{
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(window,
                                                                                             screen->geometry());
    QWindowSystemInterface::handleWindowScreenChanged<QWindowSystemInterface::SynchronousDelivery>(window, screen);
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
    void windowShowsTheScene_data();
    void windowShowsTheScene();
    void sceneShows_data();
    void sceneShows();
    void fitsEveryProjector_data();
    void fitsEveryProjector();
    void titleSafeInAGame_data();
    void titleSafeInAGame();
    void closesWhenItsScreenGoes();
    void movedByThePlatform_data();
    void movedByThePlatform();
    void outOfTheAccessibilityTree();
    void takesNoInput();

private:
    HallView *openHall(TForm1 *f);
    std::unique_ptr<GameWindows> m_windows;
};

void tst_HallView::init()
{
    // Set before the form exists, because a previous test may have left another set of screens
    // behind.
    QVERIFY(setScreens(QJsonArray{laptop, projector}));
    m_windows = std::make_unique<GameWindows>();
    QVERIFY(m_windows->exposed());
    QVERIFY(m_windows->activate());
}

void tst_HallView::cleanup()
{
    m_windows.reset();
    // Carries out deletions that were only scheduled, so that a closed view does not live on into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// F5 toggles the view, so call this only while none is open. The result is null if no view was
// created or it did not appear in time.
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
    // The projector is the largest but holds the game, so the choice is between 1366 x 768 and
    // 1280 x 720, and the laptop wins.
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
    // The form learns of its new screen through events, so this waits. Pressing F5 earlier could
    // pick the view's screen from the old position.
    QTRY_COMPARE(f->screen(), gameScreen);

    HallView *hall = openHall(f);
    QVERIFY(hall);
    QScreen *target = screenNamed(expected);
    QCOMPARE(hall->screen(), target);
    QVERIFY(hall->windowStates() & Qt::WindowFullScreen);
    // The full-screen size may arrive after the window is exposed, hence the retry.
    QTRY_COMPARE(hall->geometry(), target->geometry());
    QCOMPARE(f->screen(), gameScreen); // the game window stays where it is
}

void tst_HallView::f5ClosesIt()
{
    TForm1 *f = m_windows->form1();
    // QPointer becomes null when the view is deleted, which is how the test sees that it is gone
    // and not merely hidden.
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
    // Gives a window that would open late the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!hallOf(f));
    QCOMPARE(QGuiApplication::topLevelWindows().count(f->windowHandle()), 1);
    // The form's handle must be the only visible window. Hidden ones may exist.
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

    QList<int> called; // this game's, in order
    auto lastCalls = [&called] {
        QList<int> last;
        for (qsizetype i = called.size() - 2; i >= 0 && last.size() < 5; --i)
            last << called[i];
        return last;
    };
    auto same = [&](const char *step) {
        const GameState s = observe(f, content);
        const QByteArray where = QByteArray("after ") + step;
        STEP_VERIFY2(hall->lastCalls() == lastCalls(), where);
        STEP_VERIFY2(hall->draws() == called.size(), where);
        STEP_VERIFY2(hall->showsBoard() == s.board, where);
        STEP_VERIFY2(hall->number() == s.number, where);
        STEP_VERIFY2(hall->ball() == (s.ball ? s.number.toInt() : 0), where);
        if (s.board)
            STEP_VERIFY2(hall->cells() == s.cells, where);
        return QString();
    };
    // What the paints after a step covered, once `expected` is among it.
    auto paintedAfter = [&](const QRect &expected) {
        QRegion r;
        static_cast<void>(QTest::qWaitFor([&] { return (r += paints.take()).contains(expected); }));
        QCoreApplication::processEvents();
        return r + paints.take();
    };

    VERIFY_PASSED(same("F5"));
    QVERIFY(!hall->showsBoard());
    userClick(f->Button1);
    VERIFY_PASSED(same("Nouveau"));
    userClick(f->Button4);
    VERIFY_PASSED(same("Non"));
    userClick(f->Button1);
    userClick(f->Button3);
    VERIFY_PASSED(same("Oui"));
    QVERIFY(hall->showsBoard());
    QVERIFY(paintedAfter(hall->cellRect(90)).contains(hall->cellRect(1)));

    const GameSteps byClicks{
        [&](int k) {
            paints.take();
            userClick(f->Button2);
            const int n = f->Label1->text().toInt();
            called << n;
            STEP_PASS(same("a draw"));
            STEP_COMPARE(hall->ball(), n);
            STEP_COMPARE(hall->lastCalls().size(), std::min(k - 1, 5));
            const QRegion drawn = paintedAfter(hall->ballRect());
            STEP_VERIFY(drawn.contains(hall->ballRect()));
            STEP_VERIFY(drawn.contains(hall->numberRect()));
            STEP_VERIFY(drawn.contains(hall->countRect()));
            STEP_VERIFY(k == 1 || drawn.contains(hall->lastCallsRect()));
            STEP_VERIFY2((drawn - (QRegion(hall->numberRect()) + hall->ballRect() + hall->lastCallsRect()
                                   + hall->countRect()))
                             .isEmpty(),
                         "a draw repaints the number, the ball, the last calls and the count only");

            if (k == 40) { // "Nouveau" and "Non" with the ball pending
                userClick(f->Button1);
                STEP_PASS(same("Nouveau, ball pending"));
                userClick(f->Button4);
                STEP_PASS(same("Non, ball pending"));
                STEP_COMPARE(hall->ball(), n);
            }
            return QString();
        },
        [&](int, int n) {
            paints.take();
            userClick(f->Image91);
            STEP_PASS(same("a collect"));
            STEP_COMPARE(hall->cells()[n - 1], n);
            const QRegion collected = paintedAfter(hall->cellRect(n));
            STEP_VERIFY(collected.contains(hall->cellRect(n)));
            STEP_VERIFY2((collected - (QRegion(hall->cellRect(n)) + hall->ballRect())).isEmpty(),
                         "a collect repaints the cell and the ball only");
            return QString();
        }};
    VERIFY_PASSED(playWholeGame(f, byClicks));
    QCOMPARE(partie, -1);
    VERIFY_PASSED(same("the end of the game"));

    // "Oui" clears the last calls, and with a ball pending drops it and
    // clears the board.
    userClick(f->Button1);
    userClick(f->Button3);
    called.clear();
    VERIFY_PASSED(same("Oui after a whole game"));
    QVERIFY(hall->lastCalls().isEmpty());
    for (int k = 0; k < 3; ++k) {
        userClick(f->Button2);
        called << f->Label1->text().toInt();
        userClick(f->Image91);
    }
    userClick(f->Button2);
    called << f->Label1->text().toInt();
    VERIFY_PASSED(same("four draws in a new game"));
    QCOMPARE(hall->lastCalls().size(), 3);
    userClick(f->Button1);
    userClick(f->Button4);
    VERIFY_PASSED(same("Non with a ball pending"));
    userClick(f->Button1);
    userClick(f->Button3);
    called.clear();
    VERIFY_PASSED(same("Oui with a ball pending"));
    QCOMPARE(hall->ball(), 0);
    QCOMPARE(hall->cells(), (std::array<int, 90>{}));
    QVERIFY(hall->lastCalls().isEmpty());
}

// The window shows the scene: its pixels are those of a scene over the same
// display painted into a picture of the screen's size.
void tst_HallView::windowShowsTheScene_data()
{
    QTest::addColumn<int>("draws"); // -1 for the waiting room
    QTest::addColumn<bool>("pending");
    QTest::newRow("the waiting room") << -1 << false;
    QTest::newRow("a game begun") << 0 << false;
    QTest::newRow("six draws, the last pending") << 6 << true;
    QTest::newRow("six draws collected") << 6 << false;
}

void tst_HallView::windowShowsTheScene()
{
    QFETCH(int, draws);
    QFETCH(bool, pending);
    TForm1 *f = m_windows->form1();
    if (draws >= 0) {
        userClick(f->Button1);
        userClick(f->Button3);
    }
    for (int k = 0; k < draws; ++k) {
        userClick(f->Button2);
        if (k + 1 < draws || !pending)
            userClick(f->Image91);
    }
    HallView *hall = openHall(f);
    QVERIFY(hall);
    QTRY_COMPARE(hall->size(), hall->screen()->geometry().size());
    QTRY_VERIFY(!grab(hall).isNull());
    QCoreApplication::processEvents();
    const QImage shown = grab(hall);
    HallScene scene(f->display());
    scene.layOut(shown.size());
    const QImage painted = scene.picture();
    QCOMPARE(shown.size(), painted.size());
    // Every pixel the same, but for the edges of the large texts: the first
    // paint of a glyph at a size in a process may place it a few 64ths of a
    // pixel from where later paints do (a shift of 0.05 px was measured, its
    // edges within 24 levels), and the window painted first. A shift of a
    // whole pixel, or another text, is far beyond either bound.
    const std::array<QRect, 2> texts{scene.layout().numberInk.adjusted(-1, -1, 1, 1),
                                     scene.layout().countInk.adjusted(-1, -1, 1, 1)};
    QImage outside = shown, paintedOutside = painted;
    for (const QRect &text : texts) {
        const Difference d = difference(shown.copy(text), painted.copy(text));
        QVERIFY2(d.max <= 32 && d.mean <= 1, qPrintable(QStringLiteral("in %1: the largest difference %2, the mean %3")
                                                            .arg(describe(text))
                                                            .arg(d.max)
                                                            .arg(d.mean)));
        for (QImage *image : {&outside, &paintedOutside}) {
            QPainter p(image);
            p.fillRect(text, Qt::magenta);
        }
    }
    QCOMPARE(outside, paintedOutside);
    QCOMPARE(hall->number(), f->Label1->text());
    QCOMPARE(hall->showsBoard(), draws >= 0);
    QCOMPARE(hall->draws(), std::max(0, draws)); // opened halfway through a game, it counts the draws before it
}

// The scene over a game's state, painted into a picture: the balls in their
// cells, each empty cell with its number, quiet; the number in the plate's
// colour where a draw repaints, the ball at the size of its place, the last
// calls newest first; before the first game, the background picture.
void tst_HallView::sceneShows_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("board");
    QTest::addColumn<QList<int>>("collected"); // in the order of the draws
    QTest::addColumn<int>("pending");          // the ball drawn and not yet collected, 0 for none
    QTest::addColumn<QList<int>>("lastCalls");
    const QSize hd(1920, 1080);
    QTest::newRow("the waiting room") << hd << false << QList<int>{} << 0 << QList<int>{};
    QTest::newRow("a game begun") << hd << true << QList<int>{} << 0 << QList<int>{};
    QTest::newRow("the first draw pending") << hd << true << QList<int>{} << 12 << QList<int>{};
    QTest::newRow("one collected, one pending") << hd << true << QList<int>{37} << 12 << QList<int>{37};
    const QList<int> ten{1, 2, 3, 11, 45, 46, 47, 88, 89, 90};
    QTest::newRow("ten collected") << hd << true << ten << 0 << QList<int>{89, 88, 47, 46, 45};
    QTest::newRow("ten collected, one pending") << hd << true << ten << 33 << QList<int>{90, 89, 88, 47, 46};
    QTest::newRow("4:3") << QSize(1024, 768) << true << ten << 33 << QList<int>{90, 89, 88, 47, 46};
    QTest::newRow("the waiting room in 4:3") << QSize(1024, 768) << false << QList<int>{} << 0 << QList<int>{};
    QTest::newRow("21:9") << QSize(2560, 1080) << true << ten << 33 << QList<int>{90, 89, 88, 47, 46};
    QTest::newRow("3840 x 2160") << QSize(3840, 2160) << true << QList<int>{5, 60, 71} << 8 << QList<int>{71, 60, 5};
}

void tst_HallView::sceneShows()
{
    QFETCH(QSize, size);
    QFETCH(bool, board);
    QFETCH(QList<int>, collected);
    QFETCH(int, pending);
    QFETCH(QList<int>, lastCalls);
    const GameDisplay::Look look = m_windows->form1()->display()->look();
    FakeDisplay game(look);
    game.board = board;
    for (const int n : collected)
        game.cells[std::size_t(n - 1)] = n;
    game.shownBall = pending;
    game.plate = pending ? QString::number(pending)
                         : collected.isEmpty() ? QString() : QString::number(collected.constLast());
    game.calls = lastCalls;
    game.drawn = int(collected.size()) + (pending ? 1 : 0);
    HallScene scene(&game);
    scene.layOut(size);
    const QImage shown = scene.picture();
    QCOMPARE(shown.size(), size);
    const HallLayout &l = scene.layout();

    QCOMPARE(scene.showsBoard(), board);
    QCOMPARE(scene.number(), game.plate);
    QCOMPARE(scene.ball(), pending);
    QCOMPARE(scene.lastCalls(), lastCalls);
    std::array<int, 90> cells = game.cells;
    if (!board)
        cells.fill(-1);
    QCOMPARE(scene.cells(), cells);

    const QRgb ground = look.ground.rgb();
    const QRgb band = look.band.rgb();
    QCOMPARE(band & 0xFFFFFF, QRgb(0x8E0519));
    QCOMPARE(shown.pixel(shown.width() - 2, 2) & 0xFFFFFF, band & 0xFFFFFF);
    const QRgb brown = look.number.rgb();
    QCOMPARE(brown & 0xFFFFFF, QRgb(0xA52A2A));

    if (!board) {
        // The background picture in the board's place, at the screen's pixels.
        const QRect r = l.background();
        QVERIFY(r.height() >= size.height() * 8 / 10);
        // The channels' differences summed below one a pixel: a mean below a third.
        const Difference apart = difference(BallArt::background(r.size()), shown.copy(r));
        QVERIFY2(apart.mean < 1.0 / 3, qPrintable(QString::number(apart.mean)));
        QCOMPARE(pixelsOf(shown, l.cell(45), BallArt::cellFrame), 0);
    } else {
        const int frame = std::max(1, qRound(l.side / 40.0));
        QList<QImage> numbers;
        for (int n = 1; n <= 90; ++n) {
            const QRect cell = l.cell(n);
            const QByteArray where = "cell " + QByteArray::number(n);
            if (collected.contains(n)) {
                QVERIFY2(shown.copy(cell) == BallArt::ballPicture(n, cell.width()).convertToFormat(QImage::Format_RGB32),
                         where);
                continue;
            }
            // The frame, as the empty cell's picture has it, at the cell's size.
            const QImage blank = BallArt::blankCell(cell.width());
            int framed = 0, unframed = 0;
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x)
                    if (qAlpha(blank.pixel(x, y)) == 255)
                        ++((shown.pixel(cell.x() + x, cell.y() + y) & 0xFFFFFF) == BallArt::cellFrame ? framed
                                                                                                      : unframed);
            QVERIFY2(unframed == 0, where);
            QVERIFY2(framed > 4 * (cell.width() - 2), where);
            // Its number centred, large enough for a room, and quiet: no
            // pixel darker than its light tone, none of the ball's colour.
            const QRect inside = cell.adjusted(2 * frame, 2 * frame, -2 * frame, -2 * frame);
            const QRect ink = inkOf(shown, inside, ground, BallArt::cellFrame);
            QVERIFY2(!ink.isEmpty(), where);
            QVERIFY2(ink.height() >= cell.height() * 3 / 10, where);
            QVERIFY2(std::abs(ink.center().x() - cell.center().x()) <= frame + 2, where);
            QVERIFY2(std::abs(ink.center().y() - cell.center().y()) <= frame + 2, where);
            QVERIFY2(darkest(shown, inside, 0) > 0.55, where);
            QVERIFY2(pixelsNear(shown, inside, BallArt::rowColour(n), 40) == 0, where);
            numbers << shown.copy(ink);
        }
        // Each its own number: no two empty cells alike.
        for (qsizetype i = 0; i < numbers.size(); ++i)
            for (qsizetype j = i + 1; j < numbers.size(); ++j)
                QVERIFY(numbers[i] != numbers[j]);
    }

    // The plate: its fill and outline, the number's ink only where a draw repaints.
    const QRect plate = l.plate;
    QCOMPARE(shown.pixel(plate.left() + plate.width() / 2, plate.top() + plate.height() / 8) & 0xFFFFFF,
             look.plateFill.rgb() & 0xFFFFFF);
    QCOMPARE(shown.pixel(plate.left() + plate.width() / 2, plate.top()) & 0xFFFFFF, look.plateStroke.rgb() & 0xFFFFFF);
    const int ink = pixelsOf(shown, plate, brown);
    if (game.plate.isEmpty()) {
        QCOMPARE(ink, 0);
    } else {
        QVERIFY2(ink > plate.width() * plate.height() / 20, qPrintable(QString::number(ink)));
        QCOMPARE(pixelsOf(shown, l.number, brown), ink);
    }

    // The ball, drawn straight onto the device rather than into a picture of
    // its own: the same but for the rounding of its blending.
    const QRect ball = l.ball;
    if (pending) {
        const int furthest = difference(BallArt::ballPicture(pending, ball.width()), shown.copy(ball)).max;
        QVERIFY2(furthest <= 2, qPrintable(QString::number(furthest)));
    } else {
        QCOMPARE(pixelsOf(shown, ball, band), ball.width() * ball.height());
    }

    // The count beneath the plate, in its fill, where a new count repaints;
    // nothing there before the first draw.
    QCOMPARE(scene.draws(), game.drawn);
    const int countInk = pixelsOf(shown, l.countBox, look.plateFill.rgb());
    if (game.drawn == 0)
        QCOMPARE(pixelsOf(shown, l.countBox, band), l.countBox.width() * l.countBox.height());
    else
        QVERIFY(countInk > 0 && pixelsOf(shown, l.count, look.plateFill.rgb()) == countInk);

    // The last calls, each as a ball of its row in its place, newest first,
    // and nothing in the places not used.
    for (int i = 0; i < HallLayout::lastCallCount; ++i) {
        const QRect place = l.lastCalls[std::size_t(i)];
        const QByteArray where = "place " + QByteArray::number(i);
        const int bandPixels = pixelsOf(shown, place, band);
        if (i < lastCalls.size()) {
            QVERIFY2(pixelsNear(shown, place, BallArt::rowColour(lastCalls[i]), 40) > place.width() * place.height() / 10,
                     where);
            QVERIFY2(bandPixels < place.width() * place.height() / 3, where);
        } else {
            QVERIFY2(bandPixels == place.width() * place.height(), where);
        }
    }
}

// Every projector's shape, 4:3 to 21:9: the board at least 80 % of the
// height, the plate's digits at least 15 %, the count's at least 5 %, the
// ball and the last calls whole, on the band and apart; all of them, and
// the ink of any number and any count, inside the central 90 % of the width
// and of the height, where nothing but the ground and the band is drawn
// outside it; measured on the scene's own pixels, with a ball, a count and
// five last calls shown.
void tst_HallView::fitsEveryProjector_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1024, 768), QSize(1400, 1050), QSize(1280, 800), QSize(1920, 1200),
                             QSize(1280, 720), QSize(1920, 1080), QSize(2560, 1080), QSize(3840, 2160)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

void tst_HallView::fitsEveryProjector()
{
    QFETCH(QSize, size);
    const GameDisplay::Look look = m_windows->form1()->display()->look();
    FakeDisplay game(look);
    game.board = true;
    for (const int n : {3, 14, 25, 36, 47, 58})
        game.cells[std::size_t(n - 1)] = n;
    game.calls = {58, 47, 36, 25, 14};
    game.shownBall = 70;
    game.plate = QStringLiteral("70");
    game.drawn = 88;
    HallScene scene(&game);
    scene.layOut(size);
    const QImage drawn = scene.picture();
    const QRect screen(QPoint(0, 0), size);
    const HallLayout &l = scene.layout();
    QCOMPARE(l.screen, size);

    const QRect board = l.cell(1) | l.cell(90);
    QCOMPARE(board, l.board);
    QVERIFY2(board.height() * 10 >= size.height() * 8, qPrintable(describe(board)));
    QVERIFY(screen.contains(board));

    const QRgb brown = look.number.rgb();
    // Digits without a round top or bottom, as a room sees their height.
    const int digits = heightOf(drawn, l.plate, brown);
    QVERIFY2(digits * 100 >= size.height() * 15, qPrintable(QString::number(digits)));
    QCOMPARE(pixelsOf(drawn, l.plate, brown), pixelsOf(drawn, l.number, brown));
    // Its font, whatever number: each digit at least as high.
    const QFontMetrics metrics(l.numberFont);
    int lowest = size.height();
    for (const QChar digit : QStringLiteral("0123456789"))
        lowest = std::min(lowest, metrics.tightBoundingRect(digit).height());
    QVERIFY2(lowest * 100 >= size.height() * 15, qPrintable(QString::number(lowest)));

    // The count, in the plate's fill on the band: a third of the plate's
    // digits, and where a new count repaints.
    const QRgb fill = look.plateFill.rgb();
    const QRgb band = look.band.rgb();
    QCOMPARE(scene.draws(), 88);
    // Its first digit's height, in the first columns of its ink: the slash
    // goes higher and lower than the digits.
    const QRect countInk = inkOf(drawn, l.countBox, band, band);
    const int countDigits =
        heightOf(drawn, QRect(countInk.left(), countInk.top(), countInk.width() / 8, countInk.height()), fill);
    QVERIFY2(countDigits * 100 >= size.height() * 5, qPrintable(QString::number(countDigits)));
    QVERIFY2(countDigits * 2 <= digits, qPrintable(QString::number(countDigits)));
    QCOMPARE(pixelsOf(drawn, l.countBox.adjusted(-l.margin, 0, l.margin, 0), fill), pixelsOf(drawn, l.count, fill));
    const QFontMetrics countMetrics(l.countFont);
    for (const int k : {1, 40, 88, 90})
        QVERIFY2(countMetrics.horizontalAdvance(HallLayout::countText(k)) <= l.countBox.width(),
                 qPrintable(QString::number(k)));

    // Inside the title-safe area: the parts, the ink of every number on the
    // plate and of every count, and from the pixels, nothing outside it but
    // the ground and the band.
    const QRect safe = l.titleSafe();
    QVERIFY2(titleSafe(safe, size) && !titleSafe(safe.adjusted(-1, -1, 1, 1), size), qPrintable(describe(safe)));
    QVERIFY(safe.width() + 2 >= size.width() * 9 / 10 && safe.height() + 2 >= size.height() * 9 / 10);
    for (const QRect &read : {board, l.plate, l.numberInk, l.countInk, l.count, l.ball, l.lastCallsArea()})
        QVERIFY2(titleSafe(read, size), qPrintable(describe(read)));
    const QRect outside = inkOutsideTitleSafe(drawn, look.ground.rgb(), look.band.rgb());
    QVERIFY2(outside.isEmpty(), qPrintable(describe(outside)));

    QList<QRect> parts{board, l.plate, l.count, l.ball};
    for (const QRect &place : l.lastCalls)
        parts << place;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVERIFY2(screen.contains(parts[i]), qPrintable(describe(parts[i])));
        QVERIFY(parts[i].width() > 0 && parts[i].height() > 0);
        if (i > 0)
            QVERIFY2(l.band.contains(parts[i]), qPrintable(describe(parts[i])));
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i].intersects(parts[j]), qPrintable(describe(parts[i]) + " " + describe(parts[j])));
    }
    // The board's strip, to the band, and the background within the board.
    QCOMPARE(l.boardStrip().right() + 1, l.band.left());
    QVERIFY(l.board.contains(l.background()));
    // The last calls large enough to read: their discs' digits a fifth of a cell at least.
    QVERIFY(l.lastCalls[0].width() * 2 >= l.side);
    qInfo("%dx%d: the board %d px high (%.1f %%), the digits %d px (%.1f %%), the count's %d px (%.1f %%), cells %d, "
          "ball %d, last calls %d; from the edges, left %.1f %%, top %.1f %%, right %.1f %%, bottom %.1f %%",
          size.width(), size.height(), board.height(), 100.0 * board.height() / size.height(), lowest,
          100.0 * lowest / size.height(), countDigits, 100.0 * countDigits / size.height(), l.side, l.ball.width(),
          l.lastCalls[0].width(), 100.0 * board.left() / size.width(),
          100.0 * std::min(board.top(), l.plate.top()) / size.height(),
          100.0 * (size.width() - 1 - std::max({l.plate.right(), l.countInk.right(), l.lastCallsArea().right()})) /
              size.width(),
          100.0 * (size.height() - 1 - std::max(board.bottom(), l.lastCallsArea().bottom())) / size.height());
}

// A game in progress as a TV shows it, from the scene's pixels alone: with
// 5 % of each side cropped, only the ground and the band are lost; the
// board, found by its ink left of the band, at least 80 % of the height; the
// plate's digits at least 15 %, and the count beneath it, which shows the
// balls drawn, the one waiting on the plate among them.
void tst_HallView::titleSafeInAGame_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("draws");
    QTest::addColumn<bool>("pending");
    QTest::newRow("16:9, 28 drawn, the last pending") << QSize(1920, 1080) << 28 << true;
    QTest::newRow("16:9, 90 drawn") << QSize(1920, 1080) << 90 << false;
    QTest::newRow("4:3, 28 drawn, the last pending") << QSize(1024, 768) << 28 << true;
    QTest::newRow("4:3, 9 drawn") << QSize(1024, 768) << 9 << false;
}

void tst_HallView::titleSafeInAGame()
{
    QFETCH(QSize, size);
    QFETCH(int, draws);
    QFETCH(bool, pending);
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    for (int k = 0; k < draws; ++k) {
        userClick(f->Button2);
        if (k + 1 < draws || !pending)
            userClick(f->Image91);
    }
    HallScene scene(f->display());
    scene.layOut(size);
    const QImage shown = scene.picture();
    const GameDisplay::Look look = f->display()->look();
    const QRgb ground = look.ground.rgb(), band = look.band.rgb();

    const QRect outside = inkOutsideTitleSafe(shown, ground, band);
    QVERIFY2(outside.isEmpty(), qPrintable(describe(outside)));

    // The band from its first column on the top row, which it reaches.
    int bandLeft = 0;
    while (bandLeft < shown.width() && (shown.pixel(bandLeft, 0) & 0xFFFFFF) != (band & 0xFFFFFF))
        ++bandLeft;
    QVERIFY(bandLeft > shown.width() / 2 && bandLeft < shown.width());
    const QRect board = inkOf(shown, QRect(0, 0, bandLeft, shown.height()), ground, ground);
    QVERIFY2(board.height() * 10 >= size.height() * 8, qPrintable(describe(board)));
    QVERIFY2(titleSafe(board, size), qPrintable(describe(board)));

    // On the band: the plate's digits in their colour, then the count
    // beneath, in the plate's fill, its first digit as high as a fifth of
    // the plate's digits at least.
    QRect digits;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = bandLeft; x < shown.width(); ++x) {
            const QRgb c = shown.pixel(x, y) & 0xFFFFFF;
            if (c == (look.number.rgb() & 0xFFFFFF))
                digits |= QRect(x, y, 1, 1);
        }
    QVERIFY2(digits.height() * 100 >= size.height() * 15, qPrintable(describe(digits)));
    // Below the plate's digits: its fill down to the end of the plate, then
    // a gap of band, then the count.
    int y = digits.bottom() + 1;
    const auto rowHasFill = [&](int row) {
        return pixelsOf(shown, QRect(bandLeft, row, shown.width() - bandLeft, 1), look.plateFill.rgb()) > 0;
    };
    while (y < shown.height() && rowHasFill(y))
        ++y;
    while (y < shown.height() && !rowHasFill(y))
        ++y;
    const int countTop = y;
    while (y < shown.height() && rowHasFill(y))
        ++y;
    const QRect fill = inkOf(shown, QRect(bandLeft, countTop, shown.width() - bandLeft, y - countTop), band, band);
    QVERIFY2(!fill.isEmpty() && y < shown.height(), "a count beneath the plate");
    QVERIFY2(titleSafe(fill, size), qPrintable(describe(fill)));
    const int first = heightOf(shown, QRect(fill.left(), fill.top(), fill.width() / 8, fill.height()),
                               look.plateFill.rgb());
    QVERIFY2(first * 100 >= size.height() * 5, qPrintable(QString::number(first)));
    QVERIFY2(first * 2 <= digits.height(), qPrintable(QString::number(first)));
    QCOMPARE(scene.draws(), draws);
    qInfo("%dx%d: the board %.1f %% high, the plate's digits %.1f %%, the count's %.1f %%", size.width(),
          size.height(), 100.0 * board.height() / size.height(), 100.0 * digits.height() / size.height(),
          100.0 * first / size.height());

    // "Oui": no count, nothing drawn where it was.
    userClick(f->Button1);
    userClick(f->Button3);
    const QImage cleared = scene.picture();
    QCOMPARE(scene.draws(), 0);
    QCOMPARE(pixelsOf(cleared, fill, look.plateFill.rgb()), 0);
    QCOMPARE(pixelsOf(cleared, fill, band), fill.width() * fill.height());
}

void tst_HallView::closesWhenItsScreenGoes()
{
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    QPointer<HallView> hall = openHall(f);
    QVERIFY(hall);
    QVERIFY(setScreens(QJsonArray{laptop}));
    // The view goes away through events after its screen is removed, so this waits for the
    // deletion.
    QTRY_VERIFY(!hall);
    userClick(f->Button2); // the game goes on
    QCOMPARE(partie, 1);
    QVERIFY(f->Image91->isVisible());
    // Losing the view must leave the keyboard with the game window.
    QCOMPARE(QGuiApplication::focusWindow(), f->windowHandle());
}

// Where the platform puts the view on its own: on the game's screen, then
// on its own again, as a window manager may do while it maps a full-screen
// window; on the game's screen, then its own screen removed, as when the
// projector is unplugged and the platform moves the view before telling.
void tst_HallView::movedByThePlatform_data()
{
    QTest::addColumn<QStringList>("steps"); // screens it is put on, "-" for the projector's removal
    QTest::addColumn<bool>("open");
    QTest::newRow("through the game's screen while shown") << QStringList{"laptop", "projector"} << true;
    QTest::newRow("twice through the game's screen") << QStringList{"laptop", "projector", "laptop", "projector"}
                                                      << true;
    QTest::newRow("onto the game's screen, then its own unplugged") << QStringList{"laptop", "-"} << false;
    QTest::newRow("through the game's screen, then its own unplugged")
        << QStringList{"laptop", "projector", "-"} << false;
}

void tst_HallView::movedByThePlatform()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, open);
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    QCOMPARE(f->screen(), screenNamed(QStringLiteral("laptop")));
    QPointer<HallView> hall = openHall(f);
    QVERIFY(hall);
    for (const QString &step : steps) {
        if (step == QLatin1String("-")) {
            QVERIFY(setScreens(QJsonArray{laptop}));
            // At once: not for a moment over the game.
            QVERIFY(!hall || !hall->isVisible());
        } else {
            QVERIFY2(hall && hall->isVisible(), "open until its own screen goes");
            platformMoves(hall, screenNamed(step));
            QCOMPARE(hall->screen(), screenNamed(step));
        }
    }
    if (!open) {
        QTRY_VERIFY(!hall);
        userClick(f->Button2); // the game goes on
        QCOMPARE(partie, 1);
        QCOMPARE(QGuiApplication::focusWindow(), f->windowHandle());
        return;
    }
    // Still there, on its screen, full screen, and it follows the game.
    QCoreApplication::processEvents();
    QVERIFY(hall);
    QVERIFY(hall->isVisible());
    QCOMPARE(hall->screen(), screenNamed(QStringLiteral("projector")));
    QVERIFY(hall->windowStates() & Qt::WindowFullScreen);
    QTRY_VERIFY(hall->isExposed());
    userClick(f->Button2);
    QCOMPARE(partie, 1);
    QTRY_COMPARE(hall->number(), f->Label1->text());
    QCOMPARE(hall->ball(), f->Label1->text().toInt());
    QCOMPARE(QGuiApplication::focusWindow(), f->windowHandle());
}

void tst_HallView::outOfTheAccessibilityTree()
{
    TForm1 *f = m_windows->form1();
    QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(app);
    // Collects the objects at the top of the accessibility tree, so the same list can be taken
    // before and after the view opens.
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
    // The view must have no accessible interface at all. The loop below also rules out that it is
    // listed under the form, whose QObject child it is.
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
    // Nor does it show the pointer that wanders onto it.
    QCOMPARE(hall->cursor().shape(), Qt::BlankCursor);
}

// Runs only on the offscreen platform: elsewhere setScreens() fails in init(), and with it each
// test.
QTEST_MAIN(tst_HallView)
#include "tst_hallview.moc"
