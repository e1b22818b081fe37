// SPDX-License-Identifier: GPL-3.0-or-later
// From a key or a click in the game window to the end of the hall view's
// paint that shows it, on a 3840 x 2160 screen beside a 1366 x 768 laptop
// (offscreen platform): Space for a draw, a click on the ball for a collect,
// over whole games; and how many paints "Oui" costs the view, the board
// half full.
//
// Usage: keyframe_bench [games]

#include <QApplication>
#include <QElapsedTimer>
#include <QRegion>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "besidelaptop.h"
#include "desktop/hallview.h"
#include "gamewindows.h"
#include "src/Bingo.h"
#include "statistics.h"
#include "widgets/imagecontrol.h"

namespace {

// The paints of a hall view, each with the time it ended.
class Frames : public QObject
{
public:
    explicit Frames(HallView *hall)
    {
        m_clock.start();
        connect(hall, &HallView::painted, this, [this](const QRegion &r) {
            painted += r;
            ++paints;
            lastEnd = m_clock.nsecsElapsed();
        });
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    void reset()
    {
        painted = QRegion();
        paints = 0;
    }

    QRegion painted;
    int paints = 0;
    qint64 lastEnd = 0;

private:
    QElapsedTimer m_clock;
};

// Milliseconds from `start` to the end of the paint that covered `rect`;
// -1 when none did within 5 s.
double until(Frames &frames, qint64 start, const QRect &rect)
{
    QElapsedTimer limit;
    limit.start();
    while (!frames.painted.contains(rect) && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return frames.painted.contains(rect) ? double(frames.lastEnd - start) / 1e6 : -1;
}

void settle()
{
    QTest::qWait(30);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryFile config;
    if (!beside3840x2160(config))
        return 1;

    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    GameWindows windows;
    if (!windows.exposed() || !windows.activate())
        return 1;
    TForm1 *f = windows.form1();
    QWindow *window = f->windowHandle();
    QTest::keyClick(window, Qt::Key_F5);
    auto *hall = f->findChild<HallView *>();
    if (!hall || !QTest::qWaitForWindowExposed(hall))
        return 1;
    Frames frames(hall);
    settle();

    std::vector<double> draws, collects;
    int missed = 0;
    for (int g = 0; g < games; ++g) {
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        f->Button3->click();
        settle();
        for (int k = 0; k < 90; ++k) {
            frames.reset();
            qint64 start = frames.now();
            QTest::keyClick(window, Qt::Key_Space);
            const double draw = until(frames, start, hall->ballRect());
            const int n = f->Label1->text().toInt();
            frames.reset();
            const QPoint ball = f->Image91->mapTo(f, f->Image91->rect().center());
            start = frames.now();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ball);
            const double collect = until(frames, start, hall->cellRect(n));
            missed += draw < 0 || collect < 0;
            draws.push_back(draw);
            collects.push_back(collect);
        }
    }

    // "Oui" with 45 balls in: the 90 cells at once.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    f->Button3->click();
    for (int k = 0; k < 45; ++k) {
        f->Button2->click();
        f->Image91->click();
    }
    settle();
    QRect board = hall->cellRect(1).united(hall->cellRect(90));
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    settle();
    frames.reset();
    const qint64 start = frames.now();
    f->Button3->click();
    const double oui = until(frames, start, board);
    settle();
    const int ouiPaints = frames.paints;

    const QSize screen = hall->screen()->geometry().size();
    std::printf("Key to the hall view's frame on a %d x %d screen (offscreen platform, %d games)\n", screen.width(),
                screen.height(), games);
    std::printf("%-36s %10s %10s %10s\n", "", "median ms", "95th ms", "max ms");
    std::printf("%-36s %10.2f %10.2f %10.2f\n", "  Space, a draw", Statistics::percentile(draws, 0.5), Statistics::percentile(draws, 0.95),
                Statistics::percentile(draws, 1.0));
    std::printf("%-36s %10.2f %10.2f %10.2f\n", "  a click on the ball, a collect", Statistics::percentile(collects, 0.5),
                Statistics::percentile(collects, 0.95), Statistics::percentile(collects, 1.0));
    std::printf("%-36s %10.2f ms, %d paint%s\n", "  \"Oui\", 45 balls in", oui, ouiPaints, ouiPaints == 1 ? "" : "s");
    if (missed)
        std::printf("  %d steps were never painted\n", missed);
    return missed == 0 && ouiPaints == 1 ? 0 : 2;
}
