// SPDX-License-Identifier: GPL-3.0-or-later
// The game's rules through the game window's clicks: every transition between
// its states, a whole game of 90 draws, a draw while "Nouveau" asks, a new
// game that drops the pending ball, the lookup of the drawn number, and the
// help dialog (modal, nothing clickable behind it, nothing left behind by its
// round trips or by a closed window).
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <algorithm>

#include "gamewindows.h"
#include "wholegame.h"

// Drives the game window with simulated clicks and checks what they change by comparing GameState
// snapshots that observe() takes before and after. Each test builds its own GameWindows and brings
// the window up or into a named state such as "pending+confirming" before it clicks. The
// table-driven tests read their rows from the slot of the same name ending in _data. Drawn numbers
// are random, so expected states are built from the snapshot taken before the click plus the
// number the window shows.
class tst_DrawCycle : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in declaration order and calls a slot ending in _data to fill
    // the table for its namesake, so the two names must stay in step.
    void transitions_data();
    void transitions();
    void wholeGame();
    void drawWhileConfirming();
    void newGameDropsPendingBall();
    void lookupMatchesExactTextOnly_data();
    void lookupMatchesExactTextOnly();
    void help_data();
    void help();
    void gameWindowIgnoresClicksWhileHelpIsOpen();
    void helpRoundTripsLeaveNothingBehind();
    void noHelpOnceTheWindowIsClosed_data();
    void noHelpOnceTheWindowIsClosed();
};

namespace {

void click(TForm1 *f, Control c) { userClick(widgetOf(f, c)); }

// Empty or non-numeric text gives 0, which is why transitions() checks the range 1 to 90 before it
// uses n - 1 as an index.
int numberOn(const TForm1 *f) { return f->Label1->text().toInt(); }

// Built in ascending order because QStringList comparison depends on order: a pool with the right
// numbers in another order would not match.
QStringList fullPool()
{
    QStringList pool;
    for (int n = 1; n <= 90; ++n)
        pool << QString::number(n);
    return pool;
}

} // namespace

void tst_DrawCycle::transitions_data()
{
    // The values streamed into each row must follow the order and types of these columns; the test
    // itself fetches them by name.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("partieAfter");
    QTest::addColumn<int>("poolAfter");
    QTest::addColumn<bool>("ballAfter");
    QTest::addColumn<bool>("nouveauAfter");
    QTest::addColumn<bool>("drawAfter");
    QTest::addColumn<bool>("confirmingAfter");
    QTest::addColumn<bool>("boardAfter");

    // partie is -1 when no game is running and otherwise counts the draws, so pool is 90 - partie
    // during a game: 90 at 0, 88 at 2, 0 at 90. Collecting the ball at 90 ends the game and brings
    // partie back to -1. board stays true once a game has been started, even after it is over.
    struct Row { const char *from; Control clicked; int partie, pool; bool ball, nouveau, draw, confirming, board; };
    // Clicks on a hidden or disabled control leave the state as it was.
    const Row rows[] = {
        {"idle", Nouveau, -1, 0, false, false, false, true, false},
        {"idle", Draw, -1, 0, false, true, false, false, false},
        {"idle", Oui, -1, 0, false, true, false, false, false},
        {"idle", Non, -1, 0, false, true, false, false, false},
        {"idle", Ball, -1, 0, false, true, false, false, false},
        {"ready", Nouveau, 1, 89, false, false, false, true, true},
        {"ready", Draw, 2, 88, true, true, false, false, true},
        {"ready", Oui, 1, 89, false, true, true, false, true},
        {"ready", Non, 1, 89, false, true, true, false, true},
        {"ready", Ball, 1, 89, false, true, true, false, true},
        {"pending", Nouveau, 2, 88, true, false, false, true, true},
        {"pending", Draw, 2, 88, true, true, false, false, true},
        {"pending", Oui, 2, 88, true, true, false, false, true},
        {"pending", Non, 2, 88, true, true, false, false, true},
        {"pending", Ball, 2, 88, false, true, true, false, true},
        {"last", Nouveau, 90, 0, true, false, false, true, true},
        {"last", Draw, 90, 0, true, true, false, false, true},
        {"last", Ball, -1, 0, false, true, false, false, true},
        {"over", Nouveau, -1, 0, false, false, false, true, true},
        {"over", Draw, -1, 0, false, true, false, false, true},
        {"over", Oui, -1, 0, false, true, false, false, true},
        {"over", Ball, -1, 0, false, true, false, false, true},
        {"idle+confirming", Nouveau, -1, 0, false, false, false, true, false},
        {"idle+confirming", Draw, -1, 0, false, false, false, true, false},
        {"idle+confirming", Oui, 0, 90, false, true, true, false, true},
        {"idle+confirming", Non, -1, 0, false, true, false, false, false},
        {"idle+confirming", Ball, -1, 0, false, false, false, true, false},
        {"ready+confirming", Nouveau, 1, 89, false, false, false, true, true},
        {"ready+confirming", Draw, 1, 89, false, false, false, true, true},
        {"ready+confirming", Oui, 0, 90, false, true, true, false, true},
        {"ready+confirming", Non, 1, 89, false, true, true, false, true},
        {"ready+confirming", Ball, 1, 89, false, false, false, true, true},
        {"pending+confirming", Nouveau, 2, 88, true, false, false, true, true},
        {"pending+confirming", Draw, 2, 88, true, false, false, true, true},
        {"pending+confirming", Oui, 0, 90, false, true, true, false, true},
        {"pending+confirming", Non, 2, 88, true, true, false, false, true},
        {"pending+confirming", Ball, 2, 88, false, false, true, true, true},
        {"last+confirming", Oui, 0, 90, false, true, true, false, true},
        {"last+confirming", Non, 90, 0, true, true, false, false, true},
        {"last+confirming", Ball, -1, 0, false, false, false, true, true},
        {"over+confirming", Draw, -1, 0, false, false, false, true, true},
        {"over+confirming", Oui, 0, 90, false, true, true, false, true},
        {"over+confirming", Non, -1, 0, false, true, false, false, true},
    };
    // The tag joins state and control, for example "ready, Draw", so a failure names the
    // transition. The Control is cast to int because the column was declared as int.
    for (const Row &r : rows)
        QTest::addRow("%s, %s", r.from, kControlNames[r.clicked])
            << QString::fromLatin1(r.from) << int(r.clicked) << r.partie << r.pool << r.ball << r.nouveau
            << r.draw << r.confirming << r.board;
}

void tst_DrawCycle::transitions()
{
    QFETCH(QString, from);
    QFETCH(int, clicked);
    GameWindows w;
    QVERIFY(w.reach(from, GameWindows::Exposed));
    TForm1 *f = w.form1();
    // The snapshot must precede the click: it tells which controls could react and is the base for
    // the expected state below.
    const GameState before = observe(f);
    click(f, Control(clicked));
    const GameState after = observe(f);

    QTEST(after.partie, "partieAfter");
    QTEST(int(after.pool.size()), "poolAfter");
    QTEST(after.ball, "ballAfter");
    QTEST(after.nouveau, "nouveauAfter");
    QTEST(after.draw, "drawAfter");
    QTEST(after.confirming, "confirmingAfter");
    QTEST(after.board, "boardAfter");

    // Starts from the old state and changes just what an effective click may change. The branches
    // test the state before the click, so a click on an unavailable control falls through and must
    // leave number, pool and cells as they were.
    GameState expected = before;
    if (clicked == Oui && before.confirming) {
        expected.number.clear();
        expected.pool = fullPool();
        expected.cells.fill(0);
    } else if (clicked == Ball && before.ball) {
        // Collecting leaves the number on the label, so it can still be read after the click.
        // Number 7 belongs in cells[6] with the value 7.
        const int n = numberOn(f);
        QVERIFY(n >= 1 && n <= 90);
        expected.cells[n - 1] = n;
    } else if (clicked == Draw && before.draw) {
        // The draw is random, so the expected number is taken from the result, after checking that
        // it was in the old pool. Removing just that entry keeps the others in order, so the pool
        // comparison also catches a second lost number or a reshuffle.
        QVERIFY(before.pool.contains(after.number));
        expected.number = after.number;
        expected.pool.removeOne(after.number);
    }
    // Whatever the table does not name: the number, the pool and the cells.
    QCOMPARE(after.number, expected.number);
    QCOMPARE(after.pool, expected.pool);
    QCOMPARE(after.cells, expected.cells);
}

void tst_DrawCycle::wholeGame()
{
    GameWindows w;
    QVERIFY(w.exposed());
    TForm1 *f = w.form1();
    // Nouveau just asks; it is Oui that fills the pool and clears the board.
    click(f, Nouveau);
    click(f, Oui);
    const GameState fresh = observe(f);
    QCOMPARE(fresh.pool, fullPool());
    QVERIFY(std::all_of(fresh.cells.begin(), fresh.cells.end(), [](int c) { return c == 0; }));

    // Besides what the loop checks of every way: the pool, and the board
    // marked by the collect alone.
    GameState before;
    // The two steps share `before`: the draw step stores it and the collect step builds on it, so
    // they must run in pairs, draw first. They report through the returned QString, where an empty
    // one means the step passed.
    const GameSteps byClicks{
        [&](int k) {
            before = observe(f);
            click(f, Draw);
            const GameState pending = observe(f);
            // After draw k, 90 - k numbers are left: 89 after the first, 0 after the last.
            STEP_COMPARE(pending.pool.size(), 90 - k);
            // Compared as numbers, since as text "10" would sort before "9".
            STEP_VERIFY(std::is_sorted(pending.pool.begin(), pending.pool.end(),
                                       [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); }));
            STEP_VERIFY(!pending.pool.contains(f->Label1->text()));
            STEP_PASS(cellsApart(pending.cells, before.cells)); // drawing never marks the board
            STEP_VERIFY(!pending.draw);
            return QString();
        },
        [&](int, int n) {
            click(f, Ball);
            // `before` dates from ahead of the draw, so this also proves that draw and collect
            // together changed one cell.
            std::array<int, 90> expected = before.cells;
            expected[n - 1] = n;
            STEP_PASS(cellsApart(observe(f).cells, expected));
            return QString();
        }};
    VERIFY_PASSED(playWholeGame(f, byClicks));
    const int last = numberOn(f); // the plate keeps the last number after the game
    QVERIFY(last >= 1 && last <= 90);

    // With the game over, a draw must not start anything or move partie from -1.
    click(f, Draw);
    QCOMPARE(partie, -1);
    // Declining a new game must lead back to the finished one, with Nouveau available, Draw still
    // off and the full board kept.
    click(f, Nouveau);
    click(f, Non);
    const GameState over = observe(f);
    QVERIFY(!over.draw);
    QVERIFY(over.nouveau);
    for (int n = 1; n <= 90; ++n)
        QCOMPARE(over.cells[n - 1], n);
    // Compares the whole state, so a draw that changed the label or a cell without touching partie
    // would show too.
    click(f, Draw);
    QCOMPARE(observe(f), over);
}

void tst_DrawCycle::drawWhileConfirming()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending+confirming"), GameWindows::Exposed));
    TForm1 *f = w.form1();
    // Collecting the ball makes Draw available even though the question is still open, so the next
    // click is a real third draw: partie goes from 2 to 3 and the pool from 88 to 87.
    click(f, Ball);
    click(f, Draw);
    const GameState s = observe(f);
    QCOMPARE(s.partie, 3);
    QCOMPARE(s.pool.size(), 87);
    QVERIFY(s.ball && s.confirming && !s.nouveau && !s.draw);
    // Non closes the question but must not reopen Draw while a ball waits; collecting that ball
    // does.
    click(f, Non);
    QVERIFY(!observe(f).draw); // the new ball is still waiting
    click(f, Ball);
    QVERIFY(observe(f).draw);
}

void tst_DrawCycle::newGameDropsPendingBall()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending+confirming"), GameWindows::Exposed));
    TForm1 *f = w.form1();
    // Read before Oui, which clears the label and would leave nothing to look up.
    const int dropped = numberOn(f);
    click(f, Oui);
    const GameState s = observe(f);
    QCOMPARE(s.cells[dropped - 1], 0);
    QVERIFY(!s.ball);
    QCOMPARE(s.pool, fullPool());
    QCOMPARE(s.number, QString());
    click(f, Ball); // where the ball was, nothing reacts now
    QCOMPARE(observe(f), s);
}

void tst_DrawCycle::lookupMatchesExactTextOnly_data()
{
    QTest::addColumn<QString>("text");
    // The number of the cell that must be marked, or 0 when the text must match none.
    QTest::addColumn<int>("filled");
    QTest::newRow("7") << "7" << 7;
    QTest::newRow("90") << "90" << 90;
    QTest::newRow("leading zero") << "07" << 0;
    QTest::newRow("leading space") << " 7" << 0;
    QTest::newRow("sign") << "+7" << 0;
    QTest::newRow("out of range") << "91" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "sept" << 0;
}

void tst_DrawCycle::lookupMatchesExactTextOnly()
{
    QFETCH(QString, text);
    QFETCH(int, filled);
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending"), GameWindows::Exposed));
    TForm1 *f = w.form1();
    GameState expected = observe(f);
    // Replaces the drawn number on the label alone, so the collect has to look up this text. Even
    // when nothing matches, the ball must go and Draw must reopen, or the game would be stuck.
    f->Label1->setText(text);
    click(f, Ball);
    // 0 would index cells[-1]. If an earlier ball already filled the cell, writing the same number
    // again changes nothing.
    if (filled)
        expected.cells[filled - 1] = filled;
    const GameState after = observe(f);
    QCOMPARE(after.cells, expected.cells);
    QVERIFY(!after.ball && after.draw);
}

void tst_DrawCycle::help_data()
{
    QTest::addColumn<QString>("state");
    for (const char *s : {"idle", "ready", "pending", "over", "idle+confirming", "ready+confirming",
                          "pending+confirming", "last+confirming"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void tst_DrawCycle::help()
{
    QFETCH(QString, state);
    GameWindows w;
    QVERIFY(w.reach(state, GameWindows::Exposed));
    TForm1 *f = w.form1();
    const GameState before = observe(f);
    const QString expectedText = QStringLiteral(
        "COMMENT \u00C7A MARCHE ?\n\n"
        "Cliquez sur \"Nouveau\" pour commencer une nouvelle partie.\n\n"
        "Cliquez sur \"Tirer un num\u00E9ro\" pour afficher une boule.\n\n"
        "Cliquez sur la boule pour la ranger dans le tableau.\n\n"
        "Visite : " TAVORIN_WEBSITE);

    // The second round shows that the dialog opens again just as it did the first time.
    for (int round = 0; round < 2; ++round) {
        // Must exist before the click: the dialog is modal, and something has to be ready to close
        // it while the click is still being handled.
        MessageBoxDismisser dismisser(f);
        userClick(f->Button5);
        QCOMPARE(dismisser.count, 1);
        const HelpDialogSeen &seen = dismisser.last;
        QVERIFY(seen.shown);
        QVERIFY(seen.modal);
        QVERIFY(seen.ownedByGameWindow);
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.closedByItsButton);
        // The usual dialog button of the platform, not the game window's flat look.
        QVERIFY2(seen.buttonSize.width() >= 75 && seen.buttonSize.height() >= 23,
                 qPrintable(QStringLiteral("%1 x %2").arg(seen.buttonSize.width()).arg(seen.buttonSize.height())));
        QCOMPARE(seen.text.toUtf8(), expectedText.toUtf8());
        // Four blank-line separators of two newlines each.
        QCOMPARE(seen.text.count(QLatin1Char('\n')), 8);
        QVERIFY(!seen.text.contains(QLatin1Char('\r')));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(observe(f), before);
    }
}

void tst_DrawCycle::gameWindowIgnoresClicksWhileHelpIsOpen()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready"), GameWindows::Exposed));
    TForm1 *f = w.form1();
    const GameState before = observe(f);
    GameState during;
    // Queued before the click below and run once events are processed, which happens while the
    // help dialog is open.
    QTimer::singleShot(0, [&] {
        // If no dialog appears within five seconds, `during` keeps its empty pool and cannot equal
        // the "ready" state with its 89 numbers, so the test fails.
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000))
            return;
        // Both controls would react in "ready": Draw would take partie to 2 and Nouveau would open
        // the question. An unchanged state therefore shows that the dialog blocked them.
        click(f, Draw);
        click(f, Nouveau);
        during = observe(f);
        // The dialog has to be closed here for the click that opened it to return.
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    userClick(f->Button5);
    QCOMPARE(during, before);
    QCOMPARE(observe(f), before);
}

// Each time the help dialog took the focus, Qt connected its window to the
// application, and closing it left that connection in place: one more for
// every round trip, for as long as the program ran.
void tst_DrawCycle::helpRoundTripsLeaveNothingBehind()
{
    GameWindows w;
    // The window must be active, since the connection being looked for arises when the dialog
    // takes the focus.
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    QWindow *dialog = nullptr;
    for (int trip = 0; trip < 3; ++trip) {
        MessageBoxDismisser dismisser(f);
        userClick(f->Button5);
        QCOMPARE(dismisser.count, 1);
        // The dismissed box is searched for among the top-level widgets to get its window; the
        // check after the loop fails if none was found.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(top))
                dialog = top->windowHandle();
    }
    QVERIFY(dialog);
    QVERIFY(QGuiApplication::focusWindow() != dialog);
    // disconnect() returns true when it removed a connection, so false means that none was left.
    QVERIFY2(!QObject::disconnect(dialog, &QWindow::focusObjectChanged, qApp, nullptr),
             "the closed dialog's window is still connected to the application");
}

void tst_DrawCycle::noHelpOnceTheWindowIsClosed_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("click on ?") << "click";
    QTest::newRow("F1") << "F1";
}

// Input still on its way when the window closes (the player clicked "?" or
// pressed F1 just before, while the program was busy) reaches the closed
// window. A help dialog opened then would stand alone on the desktop, and
// once dismissed leave the program running with no window at all.
void tst_DrawCycle::noHelpOnceTheWindowIsClosed()
{
    QFETCH(QString, input);
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    // Set up before the window closes, so that a dialog opened by the late input would be counted
    // and dismissed instead of blocking the test.
    MessageBoxDismisser dismisser(f);
    QVERIFY(f->close());
    QVERIFY(!f->isVisible());
    if (input == QLatin1String("click"))
        userClick(f->Button5);
    else
        QTest::keyClick(f, Qt::Key_F1);
    // The count covers a dialog that was opened and already dismissed; the loop below covers a
    // window still showing. Hidden top-level widgets may remain.
    QCOMPARE(dismisser.count, 0);
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->metaObject()->className()));
}

// The .moc file included after this holds the meta-object code for the Q_OBJECT class declared in
// this source file; without it the test would not link.
QTEST_MAIN(tst_DrawCycle)
#include "tst_drawcycle.moc"
