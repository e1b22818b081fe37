// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QGuiApplication>
#include <QString>

#include <memory>

#include "Bingo.h"
#include "Unit2.h"
#include "platformchoice.h"
#include "processsetup.h"
#include "windows10look.h"

int main(int argc, char *argv[])
{
    PlatformChoice::choose();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavorin.Tavorin"));
    Windows10Look::apply(app);
    ProcessSetup::install();

    // The game window comes first: its creation handler runs before the
    // artwork window exists.
    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    auto form2 = std::make_unique<TForm2>();
    Form2 = form2.get();

    Form1->show();
    const int code = app.exec();

    Form2 = nullptr;
    Form1 = nullptr;
    return code;
}
