// SPDX-License-Identifier: GPL-3.0-or-later
// One whole game played as a user would, with every kind of input; run
// under memory checkers (valgrind, the sanitizers) as well as on its own.

#include <QTest>

#include "gamewindows.h"
#include "wholegame.h"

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
    // Half by mouse, then a draw confirmed with "Nouveau" while its ball is
    // pending, collected, and "Non" by Escape; the rest by keyboard.
    const GameSteps mixed{
        [f](int k) {
            if (k <= 46)
                userClick(f->Button2);
            else
                key(f, Qt::Key_Space);
            if (k == 46)
                userClick(f->Button1);
            return QString();
        },
        [f](int k, int) {
            if (k <= 46)
                userClick(f->Image91);
            else
                key(f, Qt::Key_Space);
            if (k == 46)
                key(f, Qt::Key_Escape);
            return QString();
        }};
    VERIFY_PASSED(playWholeGame(f, mixed));
    const GameState over = observe(f);
    key(f, Qt::Key_F1);
    QCOMPARE(observe(f), over);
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
