// SPDX-License-Identifier: GPL-3.0-or-later
// From F11 to the first whole frame full screen: the time from the key to the
// end of the first paint that covers the whole window at the screen's size,
// in the middle of a game (45 balls on the board, the 46th shown). The first
// time, when the pictures are drawn at the screen's pixels, then the median
// of later rounds, each after F11 back to the window.
// Usage: bench_fullscreen [rounds]   (on a screen of 3840 x 2160, under a window manager)
#include <QApplication>
#include <QElapsedTimer>
#include <QtGlobal>
#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "src/Bingo.h"
#include "widgets/imagecontrol.h"

#include "../tests/gamewindows.h"
#include "statistics.h"

namespace {

QElapsedTimer clock;

// The end of the first paint that covers the whole window full screen.
class WholeFrame : public QObject
{
public:
    explicit WholeFrame(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    bool seen = false;
    qint64 at = 0; // when it was flushed, from the key

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (qEnvironmentVariableIsSet("TAVORIN_BENCH_TRACE") && watched == m_window
            && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
            std::printf("  %.1f ms: %s %d x %d%s\n", clock.nsecsElapsed() / 1e6, event->type() == QEvent::Paint ? "paint" : "resize", m_window->width(),
                        m_window->height(),
                        event->type() == QEvent::Paint
                            && static_cast<QPaintEvent *>(event)->region().contains(m_window->rect())
                            ? " whole" : "");
        if (watched == m_window && event->type() == QEvent::Paint && m_window->isFullScreen()
            && m_window->size() == m_window->screen()->geometry().size()
            && static_cast<QPaintEvent *>(event)->region().contains(m_window->rect()))
            // Once the paint has been handled and the backing store flushed.
            QMetaObject::invokeMethod(this, [this] {
                if (!seen)
                    at = clock.nsecsElapsed();
                seen = true;
                if (qEnvironmentVariableIsSet("TAVORIN_BENCH_TRACE"))
                    std::printf("  %.1f ms: painted\n", clock.nsecsElapsed() / 1e6);
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget *m_window;
};

double f11ToWholeFrame(TForm1 *f)
{
    WholeFrame frame(f);
    clock.start();
    QTest::keyClick(f, Qt::Key_F11);
    if (!QTest::qWaitFor([&] { return frame.seen; }, 10000))
        return -1;
    return frame.at / 1e6;
}

bool backInTheWindow(TForm1 *f, const QRect &geometry)
{
    QTest::keyClick(f, Qt::Key_F11);
    const bool back = QTest::qWaitFor([&] { return !f->isFullScreen() && f->geometry() == geometry; }, 10000)
                      && QTest::qWaitForWindowExposed(f);
    // The window manager done with the change before the next (half a
    // second, or TAVORIN_BENCH_PAUSE ms).
    bool given = false;
    const int pause = qEnvironmentVariableIntValue("TAVORIN_BENCH_PAUSE", &given);
    QTest::qWait(given ? pause : 500);
    if (qEnvironmentVariableIsSet("TAVORIN_BENCH_TRACE"))
        std::printf("  back: state %d, %d x %d\n", int(f->windowState()), f->width(), f->height());
    return back;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    GameWindows windows;
    if (!windows.exposed() || !windows.activate())
        return 1;
    TForm1 *const form1 = windows.form1();
    // The window placed for good before it is measured.
    QTest::qWait(500);

    form1->Button1->click();
    form1->Button3->click();
    for (int i = 0; i < 45; ++i) {
        form1->Button2->click();
        form1->Image91->click();
    }
    form1->Button2->click();
    QTest::qWait(200);
    const QRect window = form1->geometry();
    const QSize screen = form1->screen()->geometry().size();
    std::printf("screen %d x %d at scale %g, window %d x %d\n", screen.width(), screen.height(),
                form1->devicePixelRatioF(), window.width(), window.height());

    const double first = f11ToWholeFrame(form1);
    std::printf("F11 to the first whole frame, the first time: %.1f ms\n", first);
    std::vector<double> later;
    for (int i = 0; i < rounds && first >= 0; ++i) {
        if (!backInTheWindow(form1, window)) {
            std::printf("F11 again did not bring the window back\n");
            return 1;
        }
        later.push_back(f11ToWholeFrame(form1));
    }
    if (!later.empty()) {
        std::sort(later.begin(), later.end());
        std::printf("F11 to the first whole frame, later (median of %zu): %.1f ms (%.1f ... %.1f)\n",
                    later.size(), Statistics::median(later), later.front(), later.back());
    }
    return first >= 0 ? 0 : 1;
}
