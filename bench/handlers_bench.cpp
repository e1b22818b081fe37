// SPDX-License-Identifier: GPL-3.0-or-later
// Times the game's handlers on the real windows, each up to the end of the
// repaint it causes, and a whole game; then the same steps as a click gives
// them, through the clicked signals, which also move the keyboard focus to the
// next step.
//
// Usage: handlers_bench [games]

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "src/Bingo.h"
#include "widgets/imagecontrol.h"

#include "../tests/gamewindows.h"
#include "statistics.h"

namespace {

// Lets the window handle the update requests that the handler posted, which
// repaints (and flushes) what changed.
void repaintNow() { QCoreApplication::processEvents(); }

} // namespace

// Three passes run in turn: handlers called directly and timed step by step, whole games under one
// clock, then the steps through the signals. Each fills its own vectors in milliseconds, and the
// table is printed only after the last pass, so no output falls inside a timing.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Text that is not a number makes atoi give 0, which the lower bound turns into one game. The
    // default of 60 gives 60 * 90 = 5400 samples per step.
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    const GameWindows windows;
    if (!windows.exposed())
        return 1;
    // Handles what showing the windows left pending, so that the first timing does not pay for it.
    repaintNow();

    std::vector<double> draws, collects, wholeGames, clickDraws, clickCollects;
    QElapsedTimer t;
    for (int g = 0; g < games; ++g) {
        // The new game and its repaint stay outside the step timings.
        Form1->Button3Click();
        repaintNow();
        for (int k = 0; k < 90; ++k) {
            t.start();
            Form1->Button2Click();
            repaintNow();
            draws.push_back(t.nsecsElapsed() / 1e6);
            // Restarting here keeps the vector's growth in push_back out of the collect's time.
            t.start();
            Form1->Image91Click();
            repaintNow();
            collects.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    // A quarter of the games, but at least 10: 60 gives 15, and 20 gives 10 rather than 5.
    for (int g = 0; g < std::max(10, games / 4); ++g) {
        t.start();
        Form1->Button3Click();
        repaintNow();
        for (int k = 0; k < 90; ++k) {
            Form1->Button2Click();
            repaintNow();
            Form1->Image91Click();
            repaintNow();
        }
        wholeGames.push_back(t.nsecsElapsed() / 1e6);
    }
    Form1->activateWindow();
    for (int g = 0; g < games; ++g) {
        Form1->Button3Click();
        repaintNow();
        for (int k = 0; k < 90; ++k) {
            t.start();
            // click() does nothing on a disabled button, so each draw relies on the collect before
            // it having turned Button2 back on.
            Form1->Button2->click();
            repaintNow();
            clickDraws.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            emit Form1->Image91->clicked();
            repaintNow();
            clickCollects.push_back(t.nsecsElapsed() / 1e6);
        }
    }

    std::printf("| in process, %s platform | median | 99th percentile | samples | budget |\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("|---|---|---|---|---|\n");
    const double dm = Statistics::percentile(draws, 0.5), cm = Statistics::percentile(collects, 0.5), gm = Statistics::percentile(wholeGames, 0.5);
    std::printf("| draw (Button2Click + repaint) | %.3f ms | %.3f ms | %zu | median <= 0.5 ms %s |\n", dm,
                Statistics::percentile(draws, 0.99), draws.size(), dm <= 0.5 ? "met" : "MISSED");
    std::printf("| collect (Image91Click + repaint) | %.3f ms | %.3f ms | %zu | median <= 0.5 ms %s |\n", cm,
                Statistics::percentile(collects, 0.99), collects.size(), cm <= 0.5 ? "met" : "MISSED");
    const double cdm = Statistics::percentile(clickDraws, 0.5), ccm = Statistics::percentile(clickCollects, 0.5);
    std::printf("| draw by click (clicked: handler, focus move, repaint) | %.3f ms | %.3f ms | %zu | median <= 0.5 ms %s |\n",
                cdm, Statistics::percentile(clickDraws, 0.99), clickDraws.size(), cdm <= 0.5 ? "met" : "MISSED");
    std::printf("| collect by click (clicked: handler, focus move, repaint) | %.3f ms | %.3f ms | %zu | median <= 0.5 ms %s |\n",
                ccm, Statistics::percentile(clickCollects, 0.99), clickCollects.size(), ccm <= 0.5 ? "met" : "MISSED");
    // With 15 games the 99th percentile lies at rank 0.99 * 14 = 13.86, between the two slowest,
    // so one slow game nearly sets it.
    std::printf("| whole game (new game + 90 draws and collects) | %.2f ms | %.2f ms | %zu | < 100 ms %s |\n", gm,
                Statistics::percentile(wholeGames, 0.99), wholeGames.size(), gm < 100 ? "met" : "MISSED");
    // A missed budget shows only in the table; the exit status is still 0.
    return 0;
}
