// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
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
#include "desktop/halllayout.h"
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

QJsonObject projectorOf(QSize size)
{
    return screenEntry(QStringLiteral("projector"), 1366, size.width(), size.height());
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
    void drawnAtTheScreensSize();
    void emptyCellsShowTheirNumbers();
    void lastCallsAreDrawnNewestFirst();
    void waitingRoomShowsTheBackground();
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
    // The frame, as the empty cell's picture has it, at the cell's size.
    const QImage frame = BallArt::blankCell(empty.width());
    int framed = 0, unframed = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            if (qAlpha(frame.pixel(x, y)) == 255)
                ++((shown.pixel(empty.x() + x, empty.y() + y) & 0xFFFFFF) == 0x800080 ? framed : unframed);
    QCOMPARE(unframed, 0);
    QVERIFY(framed > 4 * (empty.width() - 2));

    // The ball, drawn into the window rather than into a picture of its own:
    // the same but for the rounding of its blending.
    const QRect ball = hall->ballRect();
    const QImage expected = BallArt::ballPicture(pending, ball.width()).convertToFormat(QImage::Format_RGB32);
    int furthest = 0;
    for (int y = 0; y < ball.height(); ++y)
        for (int x = 0; x < ball.width(); ++x) {
            const QColor a = expected.pixelColor(x, y), b = shown.pixelColor(ball.x() + x, ball.y() + y);
            furthest = std::max({furthest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue())});
        }
    QVERIFY2(furthest <= 2, qPrintable(QString::number(furthest)));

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

// An empty cell shows its number, centred, large enough for a room and in a
// light tone; a collected ball stands out from it by its colour and weight.
void tst_HallView::emptyCellsShowTheirNumbers()
{
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    QList<int> collected;
    for (int k = 0; k < 10; ++k) {
        userClick(f->Button2);
        collected << f->Label1->text().toInt();
        userClick(f->Image91);
    }
    HallView *hall = openHall(f);
    QVERIFY(hall);
    QTRY_VERIFY(!grab(hall).isNull());
    const QImage shown = grab(hall);
    const QRgb ground = f->palette().color(QPalette::Window).rgb();
    const int frame = std::max(1, qRound(hall->cellRect(1).width() / 40.0));

    QList<QImage> numbers;
    for (int n = 1; n <= 90; ++n) {
        const QRect cell = hall->cellRect(n);
        const QRect inside = cell.adjusted(2 * frame, 2 * frame, -2 * frame, -2 * frame);
        const QByteArray where = "cell " + QByteArray::number(n);
        if (collected.contains(n)) {
            // The ball's colour over a good part of it, and its dark digits.
            QVERIFY2(pixelsNear(shown, inside, BallArt::rowColour(n), 40) > inside.width() * inside.height() / 10,
                     where);
            QVERIFY2(darkest(shown, inside, 0.05) < 0.3, where);
            continue;
        }
        const QRect ink = inkOf(shown, inside, ground, BallArt::cellFrame);
        QVERIFY2(!ink.isEmpty(), where);
        QVERIFY2(ink.height() >= cell.height() * 3 / 10, where); // some 34 px at 1920 x 1080
        QVERIFY2(std::abs(ink.center().x() - cell.center().x()) <= frame + 2, where);
        QVERIFY2(std::abs(ink.center().y() - cell.center().y()) <= frame + 2, where);
        // Quiet: no pixel darker than its light tone, none of the ball's colour.
        QVERIFY2(darkest(shown, inside, 0) > 0.55, where);
        QVERIFY2(pixelsNear(shown, inside, BallArt::rowColour(n), 40) == 0, where);
        numbers << shown.copy(ink.translated(-cell.topLeft()).translated(cell.topLeft()));
    }
    // Each its own number: no two empty cells alike.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        for (qsizetype j = i + 1; j < numbers.size(); ++j)
            QVERIFY(numbers[i] != numbers[j]);
}

// The last calls, each as a ball of its row in its place, newest first, and
// nothing in the places not yet used.
void tst_HallView::lastCallsAreDrawnNewestFirst()
{
    TForm1 *f = m_windows->form1();
    HallView *hall = openHall(f);
    QVERIFY(hall);
    const QColor band = f->Rectangle3->fillColor();
    userClick(f->Button1);
    userClick(f->Button3);
    WindowPaints paints(hall);
    QRegion painted;
    QList<int> called;
    for (int k = 1; k <= 8; ++k) {
        painted = paints.take();
        userClick(f->Button2);
        called.prepend(f->Label1->text().toInt());
        QCOMPARE(hall->lastCalls(), called.mid(1, 5));
        QTRY_VERIFY((painted += paints.take()).contains(hall->ballRect()));
        QTRY_VERIFY(k == 1 || (painted += paints.take()).contains(hall->lastCallsRect()));
        const QImage shown = grab(hall);
        for (int i = 0; i < 5; ++i) {
            const QRect place = hall->lastCallRect(i);
            const QByteArray where = "draw " + QByteArray::number(k) + ", place " + QByteArray::number(i);
            const int bandPixels = pixelsNear(shown, place, band, 0);
            if (i + 1 < called.size()) {
                const int n = called[i + 1];
                QVERIFY2(pixelsNear(shown, place, BallArt::rowColour(n), 40) > place.width() * place.height() / 10,
                         where);
                QVERIFY2(bandPixels < place.width() * place.height() / 3, where);
            } else {
                QVERIFY2(bandPixels == place.width() * place.height(), where);
            }
        }
        userClick(f->Image91);
        QCOMPARE(hall->lastCalls(), called.mid(1, 5)); // a collect moves none
    }
}

// Before the first game, the game window's background picture in the
// board's place, at the screen's pixels, beside the empty plate; "Oui"
// brings the board.
void tst_HallView::waitingRoomShowsTheBackground()
{
    TForm1 *f = m_windows->form1();
    HallView *hall = openHall(f);
    QVERIFY(hall);
    QTRY_VERIFY(!grab(hall).isNull());
    const auto showsPicture = [&](const QImage &shown) {
        const QRect r = hall->backgroundRect();
        const QImage picture = BallArt::background(r.size()).convertToFormat(QImage::Format_RGB32);
        const QImage there = shown.copy(r);
        qint64 difference = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const QColor a = picture.pixelColor(x, y), b = there.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        return difference < qint64(r.width()) * r.height(); // under a third of a level a channel
    };
    const QRect plate = hall->plateRect();
    const QRgb brown = f->Label1->palette().color(QPalette::WindowText).rgb();
    QVERIFY(hall->backgroundRect().height() >= hall->height() * 8 / 10);
    QVERIFY(showsPicture(grab(hall)));
    QCOMPARE(pixelsOf(grab(hall), plate, brown), 0);
    QCOMPARE(hall->board(), false);

    userClick(f->Button1);
    userClick(f->Button4); // "Non": still before the first game
    QCoreApplication::processEvents();
    QVERIFY(showsPicture(grab(hall)));
    userClick(f->Button1);
    userClick(f->Button3);
    QTRY_VERIFY(hall->board());
    QTRY_VERIFY(!showsPicture(grab(hall)));
    QVERIFY(pixelsOf(grab(hall), hall->cellRect(45), BallArt::cellFrame) > 0);
}

// Every projector's shape, 4:3 to 21:9: the board at least 80 % of the
// height, the plate's digits at least 15 %, the ball and the last calls
// whole, on the band and apart; measured on the view's own pixels, with a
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
    QVERIFY(setScreens(QJsonArray{laptop, projectorOf(size)}));
    TForm1 *f = m_windows->form1();
    userClick(f->Button1);
    userClick(f->Button3);
    for (int k = 0; k < 6; ++k) {
        userClick(f->Button2);
        userClick(f->Image91);
    }
    HallView *hall = openHall(f);
    QVERIFY(hall);
    QTRY_COMPARE(hall->size(), size);
    QTRY_COMPARE(hall->lastCalls().size(), 5);
    QTRY_VERIFY(!grab(hall).isNull());
    const QImage shown = grab(hall);
    const QRect screen(QPoint(0, 0), size);
    const HallLayout &l = hall->layout();
    QCOMPARE(l.screen, size);

    const QRect board = hall->cellRect(1) | hall->cellRect(90);
    QVERIFY2(board.height() * 10 >= size.height() * 8, qPrintable(describe(board)));
    QVERIFY(screen.contains(board));

    userClick(f->Button2);
    QTRY_VERIFY(hall->ball() > 0);
    QTRY_COMPARE(hall->number(), f->Label1->text());
    QCoreApplication::processEvents();
    const QImage drawn = grab(hall);
    const QRgb brown = f->Label1->palette().color(QPalette::WindowText).rgb();
    // Digits without a round top or bottom, as a room sees their height.
    const int digits = heightOf(drawn, hall->plateRect(), brown);
    QVERIFY2(digits * 100 >= size.height() * 15, qPrintable(QString::number(digits)));
    QCOMPARE(pixelsOf(drawn, hall->plateRect(), brown), pixelsOf(drawn, hall->numberRect(), brown));
    // Its font, whatever number: each digit at least as high.
    const QFontMetrics metrics(l.numberFont);
    int lowest = size.height();
    for (const QChar digit : QStringLiteral("0123456789"))
        lowest = std::min(lowest, metrics.tightBoundingRect(digit).height());
    QVERIFY2(lowest * 100 >= size.height() * 15, qPrintable(QString::number(lowest)));

    QList<QRect> parts{board, hall->plateRect(), hall->ballRect()};
    for (int i = 0; i < 5; ++i)
        parts << hall->lastCallRect(i);
    const QRect band = hall->layout().band;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVERIFY2(screen.contains(parts[i]), qPrintable(describe(parts[i])));
        QVERIFY(parts[i].width() > 0 && parts[i].height() > 0);
        if (i > 0)
            QVERIFY2(band.contains(parts[i]), qPrintable(describe(parts[i])));
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i].intersects(parts[j]), qPrintable(describe(parts[i]) + " " + describe(parts[j])));
    }
    // The last calls large enough to read: their discs' digits a fifth of a cell at least.
    QVERIFY(hall->lastCallRect(0).width() * 2 >= hall->cellRect(1).width());
    qInfo("%dx%d: the board %d px high (%.1f %%), the digits %d px (%.1f %%), cells %d, ball %d, last calls %d",
          size.width(), size.height(), board.height(), 100.0 * board.height() / size.height(), lowest,
          100.0 * lowest / size.height(), hall->cellRect(1).width(), hall->ballRect().width(),
          hall->lastCallRect(0).width());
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
}

QTEST_MAIN(tst_HallView)
#include "tst_hallview.moc"
