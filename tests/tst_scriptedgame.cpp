// SPDX-License-Identifier: GPL-3.0-or-later
// One whole game played as a user would, with every kind of input; run
// under memory checkers (valgrind, the sanitizers) as well as on its own.

#include <QTest>

#include "gamewindows.h"

class tst_ScriptedGame : public QObject
{
    Q_OBJECT

private slots:
    void wholeGame();
};

void tst_ScriptedGame::wholeGame()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    MessageBoxDismisser dismisser(f);

    userClick(f->Button5);                                  // help
    userClick(f->Button1);                                  // "Nouveau"
    userClick(f->Button4);                                  // "Non"
    QTest::keyClick(f->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    userClick(f->Button3);                                  // "Oui"
    for (int k = 0; k < 45; ++k) {                          // half by mouse
        userClick(f->Button2);
        userClick(f->Image91);
    }
    userClick(f->Button2);
    userClick(f->Button1);                                  // confirm while a ball is pending
    userClick(f->Image91);
    QTest::keyClick(f->windowHandle(), Qt::Key_Escape);
    for (int k = 0; k < 88; ++k)                            // the rest by keyboard
        QTest::keyClick(f->windowHandle(), Qt::Key_Space);
    QTest::keyClick(f->windowHandle(), Qt::Key_F1);

    const GameState over = observe(f);
    QCOMPARE(over.partie, -1);
    QVERIFY(!over.draw);
    for (int n = 1; n <= 90; ++n)
        QCOMPARE(over.cells[n - 1], n);
    QCOMPARE(dismisser.count, 2);

    // And a second game, abandoned half way.
    userClick(f->Button1);
    userClick(f->Button3);
    for (int k = 0; k < 10; ++k)
        QTest::keyClick(f->windowHandle(), Qt::Key_Space);
    QCOMPARE(partie, 5);
}

QTEST_MAIN(tst_ScriptedGame)
#include "tst_scriptedgame.moc"
