// SPDX-License-Identifier: GPL-3.0-or-later
// The game's steps as a click gives them (handler, focus move, repaint), each
// in a function of its own so that callgrind can count its instructions
// alone (bench/steps.sh), and the region of the window each step repaints.
//
// Usage: steps_bench [games]

#include <QApplication>
#include <QPushButton>
#include <QRegion>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "src/Bingo.h"
#include "widgets/imagecontrol.h"

#include "../tests/gamewindows.h"

namespace {

void repaintNow() { QCoreApplication::processEvents(); }

int area(const QRegion &r)
{
    int a = 0;
    for (const QRect &rect : r)
        a += rect.width() * rect.height();
    return a;
}


} // namespace

void newGame()
{
    Form1->Button3Click();
    repaintNow();
}

void drawByClick()
{
    Form1->Button2->click();
    repaintNow();
}

void collectByClick()
{
    emit Form1->Image91->clicked();
    repaintNow();
}

// Kept out of line (noipa: not merged with the identical functions above)
// and apart from the first game, which also decodes the
// pictures: bench/steps.sh counts each one's instructions by name.
extern "C" Q_DECL_EXPORT __attribute__((noipa)) void tavorinDrawByClick() { drawByClick(); }

extern "C" Q_DECL_EXPORT __attribute__((noipa)) void tavorinCollectByClick() { collectByClick(); }

extern "C" Q_DECL_EXPORT __attribute__((noipa)) void tavorinWholeGame()
{
    newGame();
    for (int k = 0; k < 90; ++k) {
        tavorinDrawByClick();
        tavorinCollectByClick();
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    GameWindows windows;
    if (!windows.exposed() || !windows.activate())
        return 1;
    repaintNow();

    // One game with its repaints recorded; the regions are the same in every game.
    auto recorder = std::make_unique<RegionRecorder>(Form1);
    newGame();
    recorder->take();
    // What each step changes: a draw shows the pop-up, the number and the
    // button turned off; a collect hides the pop-up, fills the ball's cell and
    // turns the button back on.
    long drawArea = 0, drawBeyond = 0, collectArea = 0, collectBeyond = 0;
    QRegion beyond;
    for (int k = 0; k < 90; ++k) {
        drawByClick();
        const QRegion d = recorder->take();
        const QRegion popup(windowRect(Form1->Image91)); // laid out once shown
        const QRegion drawChanges = popup + windowRect(Form1->Label1) + windowRect(Form1->Button2);
        drawArea += area(d);
        drawBeyond += area(d - drawChanges);
        beyond += d - drawChanges;
        const int n = Form1->Label1->text().toInt();
        const QWidget *cell = Form1->Panel1->findChild<QWidget *>(QStringLiteral("Image%1").arg(n));
        collectByClick();
        const QRegion c = recorder->take();
        const QRegion collectChanges = popup + windowRect(cell) + windowRect(Form1->Button2);
        collectArea += area(c);
        collectBeyond += area(c - collectChanges);
        beyond += c - collectChanges;
    }
    std::printf("| step | repainted, average | beyond what it changes, average |\n|---|---|---|\n");
    std::printf("| draw by click | %ld px | %ld px |\n", drawArea / 90, drawBeyond / 90);
    std::printf("| collect by click | %ld px | %ld px |\n", collectArea / 90, collectBeyond / 90);
    for (const QRect &r : beyond)
        std::printf("beyond: %d,%d %dx%d\n", r.x(), r.y(), r.width(), r.height());
    recorder.reset(); // the steps counted below run without it

    for (int g = 0; g < games; ++g)
        tavorinWholeGame();
    return 0;
}
