// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QGuiApplication>
#include <QString>

#include <memory>

#include "desktop/keepawake.h"
#include "desktop/platformchoice.h"
#include "look/windows10look.h"
#include "src/Bingo.h"
#include "src/Unit2.h"
#include "src/processsetup.h"

// Makes the platform and keep-awake choices before QApplication exists, then sets up the look and
// the process, builds both windows, publishes them through Form1 and Form2, and returns the event
// loop's exit code.
int main(int argc, char *argv[])
{
    PlatformChoice::choose();
    KeepAwake::beforeApplication();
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

    // Cleared while both windows still stand; on return form2 is destroyed first, then form1, then
    // app.
    Form2 = nullptr;
    Form1 = nullptr;
    return code;
}
