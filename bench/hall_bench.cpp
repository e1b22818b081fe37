// SPDX-License-Identifier: GPL-3.0-or-later
// The hall view on a 3840 x 2160 screen beside a 1366 x 768 laptop, on the
// offscreen platform (whose windows paint into their backing store as on any
// raster desktop, and flush nowhere):
// - from F5 to the end of its first whole paint, before the first game (the
//   background picture), with the board empty, half full with a ball
//   pending, and full;
// - what each draw and each collect repaints, against the screen's area, and
//   from the click to the end of the paint that shows it;
// - what it adds to the process's peak memory over a whole game played with
//   it open, against the same game without it.
//
// Usage: hall_bench [openings per state]

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QRegion>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "besidelaptop.h"
#include "desktop/gamedisplay.h"
#include "desktop/hallview.h"
#include "gamewindows.h"
#include "src/Bingo.h"
#include "statistics.h"
#include "widgets/imagecontrol.h"

namespace {

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The peak resident size so far, in KiB (VmHWM).
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

qint64 area(const QRegion &r)
{
    qint64 a = 0;
    for (const QRect &rect : r)
        a += qint64(rect.width()) * rect.height();
    return a;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

HallView *hallOf(TForm1 *f)
{
    return f->findChild<HallView *>();
}

// Whatever a hall view made for `game` paints, from its first paint on: the
// views are children of its display.
class PaintsOfNewViews : public QObject
{
public:
    explicit PaintsOfNewViews(QWidget *game) { game->findChild<GameDisplay *>()->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            if (auto *hall = qobject_cast<HallView *>(static_cast<QChildEvent *>(event)->child()))
                connect(hall, &HallView::painted, this, [this](const QRegion &r) { painted += r; });
        return false;
    }
};

// Waits until `painted` covers `rect`, then lets what else is due be painted.
bool waitForPaint(const QRegion &painted, const QRect &rect)
{
    QElapsedTimer t;
    t.start();
    while (!painted.contains(rect) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qWait(20);
    return painted.contains(rect);
}

// F5, up to the end of the paint that covers the whole window, in ms.
double openOnce(TForm1 *f)
{
    PaintsOfNewViews paints(f);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(f->windowHandle(), Qt::Key_F5, Qt::NoModifier);
    HallView *hall = hallOf(f);
    if (!hall)
        return -1;
    const QRect whole(QPoint(0, 0), hall->screen()->geometry().size());
    while (!paints.painted.contains(whole) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QTest::keyClick(f->windowHandle(), Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    return ms;
}

void play(TForm1 *f, int balls, bool pending)
{
    f->Button1->click();
    f->Button3->click();
    for (int k = 0; k < balls; ++k) {
        f->Button2->click();
        f->Image91->click();
    }
    if (pending)
        f->Button2->click();
    settle();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryFile config;
    if (!beside3840x2160(config))
        return 1;

    QApplication app(argc, argv);
    const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    auto windows = std::make_unique<GameWindows>();
    if (!windows->exposed())
        return 1;
    settle();

    // Peak memory: a whole game without the hall view, then F5 at the start
    // of the next one, which is then played.
    play(Form1, 90, false);
    Form1->Button1->click();
    Form1->Button3->click();
    settle();
    const long before = peakKiB();
    QTest::keyClick(Form1->windowHandle(), Qt::Key_F5, Qt::NoModifier);
    HallView *hall = hallOf(Form1);
    if (!hall || !QTest::qWaitForWindowExposed(hall))
        return 1;
    const QSize screen = hall->screen()->geometry().size();
    QRegion painted;
    QObject::connect(hall, &HallView::painted, hall, [&painted](const QRegion &r) { painted += r; });
    waitForPaint(painted, QRect(QPoint(0, 0), screen));
    // Qt's window keeps itself marked as wholly dirty after its first frame
    // here, and paints all of it once more at its next update: that update
    // is made now, so that the steps are measured alone.
    painted = QRegion();
    hall->requestUpdate();
    waitForPaint(painted, QRect(QPoint(0, 0), screen));
    std::printf("the update after the first frame repainted %.0f %% of the screen\n",
                100.0 * double(area(painted)) / (double(screen.width()) * screen.height()));

    std::vector<double> drawShare, collectShare, drawMs, collectMs;
    int outside = 0;
    const long opened = peakKiB();
    QElapsedTimer clock;
    clock.start();
    qint64 paintedAt = 0;
    QObject::connect(hall, &HallView::painted, hall, [&paintedAt, &clock] { paintedAt = clock.nsecsElapsed(); });
    for (int k = 0; k < 90; ++k) {
        painted = QRegion();
        qint64 clicked = clock.nsecsElapsed();
        Form1->Button2->click();
        waitForPaint(painted, hall->ballRect());
        drawMs.push_back(double(paintedAt - clicked) / 1e6);
        drawShare.push_back(100.0 * double(area(painted)) / (double(screen.width()) * screen.height()));
        outside += !(painted - QRegion(hall->numberRect()) - hall->ballRect() - hall->lastCallsRect() -
                     hall->countRect())
                        .isEmpty();
        const int n = Form1->Label1->text().toInt();
        painted = QRegion();
        clicked = clock.nsecsElapsed();
        Form1->Image91->click();
        waitForPaint(painted, hall->cellRect(n));
        collectMs.push_back(double(paintedAt - clicked) / 1e6);
        collectShare.push_back(100.0 * double(area(painted)) / (double(screen.width()) * screen.height()));
        outside += !(painted - QRegion(hall->cellRect(n)) - hall->ballRect()).isEmpty();
    }
    const long after = peakKiB();
    QObject::disconnect(hall, &HallView::painted, hall, nullptr);
    QTest::keyClick(Form1->windowHandle(), Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();

    // Before the first game: a game window of its own, as at start-up.
    windows.reset();
    windows = std::make_unique<GameWindows>();
    if (!windows->exposed())
        return 1;
    settle();
    std::vector<double> waiting;
    for (int i = 0; i < openings; ++i)
        waiting.push_back(openOnce(Form1));

    std::printf("Hall view on a %d x %d screen (offscreen platform, %d openings per state)\n",
                screen.width(), screen.height(), openings);
    std::printf("%-44s %10s %10s\n", "F5 to the first whole frame", "median ms", "max ms");
    std::printf("%-44s %10.1f %10.1f\n", "  before the first game", Statistics::median(waiting), maximum(waiting));
    const struct
    {
        const char *name;
        int balls;
        bool pending;
    } states[] = {{"  a new game, the board empty", 0, false},
                  {"  45 balls in, the 46th pending", 45, true},
                  {"  the board full", 90, false}};
    for (const auto &s : states) {
        play(Form1, s.balls, s.pending);
        std::vector<double> times;
        for (int i = 0; i < openings; ++i)
            times.push_back(openOnce(Form1));
        std::printf("%-44s %10.1f %10.1f\n", s.name, Statistics::median(times), maximum(times));
    }
    std::printf("%-44s %10s %10s\n", "Repainted, share of the screen", "median %", "max %");
    std::printf("%-44s %10.2f %10.2f\n", "  a draw (number, ball, last calls, count)", Statistics::median(drawShare),
                maximum(drawShare));
    std::printf("%-44s %10.2f %10.2f\n", "  a collect (the cell and the ball)", Statistics::median(collectShare),
                maximum(collectShare));
    std::printf("%-44s %10d\n", "  steps that repainted anything else", outside);
    std::printf("%-44s %10s %10s\n", "From the click to the end of its paint", "median ms", "max ms");
    std::printf("%-44s %10.2f %10.2f\n", "  a draw", Statistics::median(drawMs), maximum(drawMs));
    std::printf("%-44s %10.2f %10.2f\n", "  a collect", Statistics::median(collectMs), maximum(collectMs));
    std::printf("%-44s %10.1f MiB (backing store %.1f MiB)\n", "Added to the peak over a whole game",
                double(after - before) / 1024.0, double(screen.width()) * screen.height() * 4 / 1048576.0);
    std::printf("%-44s %10.1f MiB\n", "  of which by its first frame", double(opened - before) / 1024.0);
    return outside == 0 ? 0 : 2;
}
