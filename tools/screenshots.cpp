// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the software centres' screenshots from the game window itself, as a
// player reaches each state by clicking: the first screen, a drawn ball
// over a board partly filled, and the bar that asks to confirm a new game.
// Usage: take-screenshots <output folder>   (on any Qt platform whose screen
// holds the window; offscreen with a desktop-sized screen works)
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>

#include "gamewindows.h"

namespace {

bool save(QWidget *window, const QDir &out, const QString &name)
{
    QApplication::processEvents();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!shot.save(path, "PNG", 9)) {
        std::fprintf(stderr, "take-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %d x %d\n", qPrintable(path), shot.width(), shot.height());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: take-screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const GameWindows windows;
    if (!windows.exposed())
        return 1;
    TForm1 *form1 = windows.form1();

    bool ok = save(form1, out, QStringLiteral("first-screen"));
    // A new game, a dozen balls drawn and put away, then one more drawn.
    userClick(form1->Button1);
    userClick(form1->Button3);
    for (int i = 0; i < 12; ++i) {
        userClick(form1->Button2);
        userClick(form1->Image91);
    }
    userClick(form1->Button2);
    ok &= save(form1, out, QStringLiteral("drawn-ball"));
    userClick(form1->Image91);
    userClick(form1->Button1);
    ok &= save(form1, out, QStringLiteral("confirmation"));
    return ok ? 0 : 1;
}
