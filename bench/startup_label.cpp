// SPDX-License-Identifier: GPL-3.0-or-later
// The bare window with one line of text: what showing any text costs.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "firstpaint.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(800, 640);
    window.setWindowTitle(QStringLiteral("Tavorin !"));
    QLabel label(QStringLiteral("Tavorin !"), &window);
    FirstPaintProbe probe(&window);
    window.show();
    return app.exec();
}
