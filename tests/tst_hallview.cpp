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

// How many pixels of `area` in `image` are within `distance` of `colour`
// (the largest difference of a channel).
int pixelsNear(const QImage &image, const QRect &area, QColor colour, int distance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::max({std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                               std::abs(c.blue() - colour.blue())})
                     <= distance;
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

    void watch() override {}
    void unwatch() override {}
    QString number() const override { return plate; }
    int ball() const override { return shownBall; }
    int cell(int n) const override { return n >= 1 && n <= 90 ? cells[std::size_t(n - 1)] : -1; }
    bool showsBoard() const override { return board; }
    QList<int> lastCalls(int count) const override { return calls.mid(0, count); }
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
        QVERIFY2(hall->lastCalls() == lastCalls(), where);
        QVERIFY2(hall->showsBoard() == s.board, where);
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
    QVERIFY(!hall->showsBoard());
    userClick(f->Button1);
    same("Nouveau");
    userClick(f->Button4);
    same("Non");
    userClick(f->Button1);
    userClick(f->Button3);
    same("Oui");
    QVERIFY(hall->showsBoard());
    QVERIFY(paintedAfter(hall->cellRect(90)).contains(hall->cellRect(1)));

    for (int k = 1; k <= 90; ++k) {
        paints.take();
        userClick(f->Button2);
        const int n = f->Label1->text().toInt();
        called << n;
        same("a draw");
        QCOMPARE(hall->ball(), n);
        QCOMPARE(hall->lastCalls().size(), std::min(k - 1, 5));
        const QRegion drawn = paintedAfter(hall->ballRect());
        QVERIFY(drawn.contains(hall->ballRect()));
        QVERIFY(drawn.contains(hall->numberRect()));
        QVERIFY(k == 1 || drawn.contains(hall->lastCallsRect()));
        QVERIFY2((drawn - (QRegion(hall->numberRect()) + hall->ballRect() + hall->lastCallsRect())).isEmpty(),
                 "a draw repaints the number, the ball and the last calls only");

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

    // "Oui" clears the last calls, and with a ball pending drops it and
    // clears the board.
    userClick(f->Button1);
    userClick(f->Button3);
    called.clear();
    same("Oui after a whole game");
    QVERIFY(hall->lastCalls().isEmpty());
    for (int k = 0; k < 3; ++k) {
        userClick(f->Button2);
        called << f->Label1->text().toInt();
        userClick(f->Image91);
    }
    userClick(f->Button2);
    called << f->Label1->text().toInt();
    same("four draws in a new game");
    QCOMPARE(hall->lastCalls().size(), 3);
    userClick(f->Button1);
    userClick(f->Button4);
    same("Non with a ball pending");
    userClick(f->Button1);
    userClick(f->Button3);
    called.clear();
    same("Oui with a ball pending");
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
    QCOMPARE(scene.picture(), shown);
    QCOMPARE(hall->number(), f->Label1->text());
    QCOMPARE(hall->showsBoard(), draws >= 0);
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
        const QImage picture = BallArt::background(r.size()).convertToFormat(QImage::Format_RGB32);
        qint64 difference = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const QColor a = picture.pixelColor(x, y), b = shown.pixelColor(r.x() + x, r.y() + y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        QVERIFY2(difference < qint64(r.width()) * r.height(), qPrintable(QString::number(difference)));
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
        const QImage expected = BallArt::ballPicture(pending, ball.width()).convertToFormat(QImage::Format_RGB32);
        int furthest = 0;
        for (int y = 0; y < ball.height(); ++y)
            for (int x = 0; x < ball.width(); ++x) {
                const QColor a = expected.pixelColor(x, y), b = shown.pixelColor(ball.x() + x, ball.y() + y);
                furthest = std::max({furthest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                     std::abs(a.blue() - b.blue())});
            }
        QVERIFY2(furthest <= 2, qPrintable(QString::number(furthest)));
    } else {
        QCOMPARE(pixelsOf(shown, ball, band), ball.width() * ball.height());
    }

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
// height, the plate's digits at least 15 %, the ball and the last calls
// whole, on the band and apart; measured on the scene's own pixels, with a
// ball and five last calls shown.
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

    QList<QRect> parts{board, l.plate, l.ball};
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
    qInfo("%dx%d: the board %d px high (%.1f %%), the digits %d px (%.1f %%), cells %d, ball %d, last calls %d",
          size.width(), size.height(), board.height(), 100.0 * board.height() / size.height(), lowest,
          100.0 * lowest / size.height(), l.side, l.ball.width(), l.lastCalls[0].width());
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
    // Nor does it show the pointer that wanders onto it.
    QCOMPARE(hall->cursor().shape(), Qt::BlankCursor);
}

QTEST_MAIN(tst_HallView)
#include "tst_hallview.moc"
