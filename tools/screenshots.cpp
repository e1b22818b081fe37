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
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

#include "Bingo.h"
#include "Unit2.h"
#include "imagecontrol.h"
#include "windows10look.h"

namespace {

void click(QWidget *control)
{
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(window, control->rect().center()));
}

bool save(QWidget *window, const QDir &out, const QString &name)
{
    QApplication::processEvents();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!shot.save(path, "PNG", 9)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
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
    Windows10Look::apply(app);
    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    auto form2 = std::make_unique<TForm2>();
    Form2 = form2.get();
    form1->show();
    if (!QTest::qWaitForWindowExposed(form1.get()))
        return 1;

    bool ok = save(form1.get(), out, QStringLiteral("first-screen"));
    // A new game, a dozen balls drawn and put away, then one more drawn.
    click(form1->Button1);
    click(form1->Button3);
    for (int i = 0; i < 12; ++i) {
        click(form1->Button2);
        click(form1->Image91);
    }
    click(form1->Button2);
    ok &= save(form1.get(), out, QStringLiteral("drawn-ball"));
    click(form1->Image91);
    click(form1->Button1);
    ok &= save(form1.get(), out, QStringLiteral("confirmation"));

    Form2 = nullptr;
    Form1 = nullptr;
    return ok ? 0 : 1;
}
