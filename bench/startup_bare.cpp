// SPDX-License-Identifier: GPL-3.0-or-later
// The emptiest Qt Widgets window of the same size, for comparison.
#include <QApplication>
#include <QString>
#include <QWidget>

#include "firstpaint.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(800, 640);
    window.setWindowTitle(QStringLiteral("Tavorin !"));
    FirstPaintProbe probe(&window);
    window.show();
    return app.exec();
}
