// SPDX-License-Identifier: GPL-3.0-or-later
// The game played from the keyboard: Space alone plays a whole game, every
// key does what its click does, the tab order, where the focus goes after
// each step and when its frame shows, and a held Space that does not repeat.
#include <QAccessible>
#include <QAbstractButton>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "gamewindows.h"
#include "wholegame.h"

// Sends key presses and clicks to the game window and checks the state and the focus that result.
// A slot ending in _data fills the rows that Qt Test feeds to the slot it is named after. The
// tests build their own GameWindows, bring it to a named state with reach() or just activate it,
// send input with key() or userClick(), then read the controls, the focus widget and the global
// `partie`. The focus decides where a key lands, so the steps inside a test build on each other
// and depend on their order. Shape reduces a window to comparable figures, so that a key and its
// click can be tried in two separate windows.
class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void spaceAlonePlaysAWholeGame();
    void keysDoWhatTheClicksDo_data();
    void keysDoWhatTheClicksDo();
    void tabOrder_data();
    void tabOrder();
    void focusedButtonsTakeSpace();
    void clickMovesKeyboardToNextStep();
    void disabledFocusedButtonGivesWayToNextStep();
    void focusFollowsTheGame_data();
    void focusFollowsTheGame();
    void focusFramesOnlyAfterKeyboardUse();
    void heldSpaceDoesNotRepeat();
};

namespace {

// What the tests compare between a key and the matching click.
struct Shape
{
    // `dialogs` is the one figure that observe() does not supply: the caller counts the message
    // boxes and passes the number in.
    int partie, pool, filled, dialogs;
    bool ball, nouveau, draw, confirming, board;
    // Being defaulted, this compares a newly added field too; shapeOf() and describeShape() have
    // to be extended by hand.
    bool operator==(const Shape &) const = default;
};

// Keeps the sizes of the pool and the board rather than the numbers in them, since two separate
// games can draw different balls.
Shape shapeOf(const TForm1 *f, int dialogs)
{
    const GameState s = observe(f);
    int filled = 0;
    // The comparison counts as 0 or 1, so cells holding 0, 7, 0, 42 give filled = 2.
    for (int c : s.cells)
        filled += c > 0;
    // The values are matched to the fields by position: two ints swapped here would still compile.
    return {s.partie, int(s.pool.size()), filled, dialogs, s.ball, s.nouveau, s.draw, s.confirming, s.board};
}

// Each arg() fills the lowest marker left, so the calls must follow the numbering in the text.
QString describeShape(const Shape &s)
{
    return QStringLiteral("partie %1 pool %2 filled %3 dialogs %4 ball %5 nouveau %6 draw %7 confirming %8 board %9")
        .arg(s.partie).arg(s.pool).arg(s.filled).arg(s.dialogs).arg(s.ball).arg(s.nouveau).arg(s.draw)
        .arg(s.confirming).arg(s.board);
}

} // namespace

void tst_Keyboard::spaceAlonePlaysAWholeGame()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    key(f, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(f->ToolBar4->isVisible());
    // The mouse gives this answer because the bar opens with "Non" focused: a Space here would
    // decline the new game.
    userClick(f->Button3);
    // The loop checks the ball and `partie` after each key, and the board.
    const auto space = [f] {
        key(f, Qt::Key_Space);
        return QString();
    };
    // Both callbacks ignore their arguments and press the same key, so it is the window that must
    // tell drawing from collecting.
    VERIFY_PASSED(playWholeGame(f, {[&](int) { return space(); }, [&](int, int) { return space(); }}));
    const GameState over = observe(f);
    // One more Space after the last ball must leave the whole observed state as it was.
    key(f, Qt::Key_Space);
    QCOMPARE(observe(f), over);
}

// Crosses 8 states with 4 keys, which makes 32 rows with names such as "idle, Space".
void tst_Keyboard::keysDoWhatTheClicksDo_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("acts"); // whether the matching control is there to click

    struct Key { const char *name; Qt::Key key; Qt::KeyboardModifiers mods; };
    const Key keys[] = {{"Space", Qt::Key_Space, Qt::NoModifier},
                        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier},
                        {"Escape", Qt::Key_Escape, Qt::NoModifier},
                        {"F1", Qt::Key_F1, Qt::NoModifier}};
    // The flags say whether the key changes the Shape in that state. F1 needs none, since it is
    // expected to act in all of them.
    struct State { const char *name; bool space, ctrlN, escape; };
    const State states[] = {
        // The focused "Nouveau", where the keyboard starts, takes Space: it
        // asks, and "Non" has the focus then.
        {"idle", true, true, false},
        {"ready", true, true, false},
        {"pending", true, true, false},
        {"over", false, true, false},
        // The bar's focused answer, "Non", takes Space.
        {"idle+confirming", true, false, true},
        {"ready+confirming", true, false, true},
        {"pending+confirming", true, false, true},
        {"last+confirming", true, false, true},
    };
    for (const State &s : states) {
        // Indexed together with keys[], so the two must keep the same order: Space, Ctrl+N,
        // Escape, F1.
        const bool acts[] = {s.space, s.ctrlN, s.escape, true};
        for (int k = 0; k < 4; ++k)
            QTest::addRow("%s, %s", s.name, keys[k].name)
                << QString::fromLatin1(s.name) << int(keys[k].key) << int(keys[k].mods) << acts[k];
    }
}

// The key and the click each get a fresh window brought to the same state. The scopes destroy the
// first window before the second is built, and the Shape copies outlive both.
void tst_Keyboard::keysDoWhatTheClicksDo()
{
    QFETCH(QString, state);
    // This local hides the key() helper, which is why the call further down is written ::key().
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, acts);

    Shape byKey{}, byClick{}, before{};
    {
        GameWindows w;
        QVERIFY(w.reach(state));
        TForm1 *f = w.form1();
        // Taken with 0 dialogs, so a help dialog opened by F1 shows up as a change from 0 to 1.
        before = shapeOf(f, 0);
        // Has to exist before the key is sent, so that it can close and count a dialog which that
        // key opens.
        MessageBoxDismisser dismisser(f);
        ::key(f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        byKey = shapeOf(f, dismisser.count);
    }
    {
        GameWindows w;
        QVERIFY(w.reach(state));
        TForm1 *f = w.form1();
        MessageBoxDismisser dismisser(f);
        QWidget *control = nullptr;
        switch (key) {
        // With the focus on Panel1 and no ball out, as when the game is over, this falls through
        // to Button2, and clicking that must do as little as Space does.
        case Qt::Key_Space:
            // The focused button takes it, else the window gives the next step.
            if (auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
                control = focused;
            else
                control = f->Image91->isVisible() ? static_cast<QWidget *>(f->Image91) : f->Button2;
            break;
        case Qt::Key_N: control = f->Button1; break;
        case Qt::Key_Escape: control = f->Button4; break;
        case Qt::Key_F1: control = f->Button5; break;
        }
        userClick(control);
        byClick = shapeOf(f, dismisser.count);
    }
    QVERIFY2(byKey == byClick, qPrintable(describeShape(byKey) + QStringLiteral("\nclick: ") + describeShape(byClick)));
    // Without this check the comparison above would also pass where neither the key nor the click
    // did anything.
    QVERIFY2((byKey != before) == acts, qPrintable(describeShape(byKey)));
}

// The form itself closes each round. Button2 is missing while idle, and while the question is up
// Button3 and Button4 take part instead of Button1 and Button2.
void tst_Keyboard::tabOrder_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("ready") << "ready" << QStringList{"Button1", "Button5", "Button2", "TForm1"};
    QTest::newRow("idle") << "idle" << QStringList{"Button1", "Button5", "TForm1"};
    QTest::newRow("confirming") << "pending+confirming" << QStringList{"Button5", "Button3", "Button4", "TForm1"};
}

void tst_Keyboard::tabOrder()
{
    QFETCH(QString, state);
    QFETCH(QStringList, order);
    GameWindows w;
    QVERIFY(w.reach(state));
    TForm1 *f = w.form1();
    f->setFocus(); // the order is the same wherever the game left the focus
    QStringList forward;
    // One Tab per entry makes exactly one round, so the focus ends on TForm1 again and the
    // backward round starts from there.
    for (int i = 0; i < order.size(); ++i) {
        key(f, Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, order);
    QStringList backward;
    for (int i = 0; i < order.size(); ++i) {
        key(f, Qt::Key_Backtab, Qt::ShiftModifier);
        backward << QApplication::focusWidget()->objectName();
    }
    // Going back from TForm1 visits the others in reverse and the form last: Button1, Button5,
    // TForm1 becomes Button5, Button1, TForm1. Skipping the first reversed entry and appending it
    // again needs a list that is not empty.
    QStringList expected(order.rbegin() + 1, order.rend());
    expected << order.last();
    QCOMPARE(backward, expected);
}

// One long walk in a single window, where each key relies on the focus checked just before it.
void tst_Keyboard::focusedButtonsTakeSpace()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    MessageBoxDismisser dismisser(f);
    // The keyboard starts on "Nouveau", and a screen reader is told so.
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    QVERIFY(accessible(f->Button1)->state().focused);
    QVERIFY(!accessible(f)->state().focused);
    key(f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->Button5);
    key(f, Qt::Key_Space);
    QCOMPARE(dismisser.count, 1);
    QVERIFY(w.activate()); // the window manager's part once the dialog is gone
    QCOMPARE(QApplication::focusWidget(), f->Button5);

    key(f, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    key(f, Qt::Key_Space);
    QVERIFY(f->ToolBar4->isVisible());
    // The question's focused answer is "Non": Space never starts a game by
    // itself, only a deliberate Tab to "Oui" followed by Space does.
    QCOMPARE(QApplication::focusWidget(), f->Button4);
    key(f, Qt::Key_Space);
    QVERIFY(!f->ToolBar4->isVisible());
    // Declining before any game has begun leaves `partie` at -1; accepting, below, sets it to 0.
    QCOMPARE(partie, -1);
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    key(f, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), f->Button4);
    // "Oui" comes just before "Non" in the tab order, so one step back reaches it.
    key(f, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f->Button3);
    key(f, Qt::Key_Space);
    QCOMPARE(partie, 0);
    QVERIFY(f->Panel1->isVisible());
    QCOMPARE(QApplication::focusWidget(), f->Button2);
}

void tst_Keyboard::clickMovesKeyboardToNextStep()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready")));
    TForm1 *f = w.form1();
    f->setFocus();
    // Puts the focus on "Nouveau" first, so that the click on another button has to take it away
    // from there.
    key(f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    userClick(f->Button2);
    QCOMPARE(QApplication::focusWidget(), f->Image91);
    key(f, Qt::Key_Space); // collects, rather than pressing "Nouveau"
    QVERIFY(!f->Image91->isVisible());
    QVERIFY(!f->ToolBar4->isVisible());
    // The ready state has `partie` at 1; one ball drawn and collected makes it 2.
    QCOMPARE(partie, 2);
}

void tst_Keyboard::disabledFocusedButtonGivesWayToNextStep()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready")));
    TForm1 *f = w.form1();
    f->setFocus();
    // From the form, three Tabs pass Button1 and Button5 and stop on Button2, as in the "ready"
    // row of tabOrder.
    for (int i = 0; i < 3; ++i)
        key(f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->Button2);
    // Drawing from the focused button itself: Qt moves the focus off a widget that becomes
    // disabled, and it must end up on the ball.
    key(f, Qt::Key_Space);
    QVERIFY(f->Image91->isVisible());
    QCOMPARE(QApplication::focusWidget(), f->Image91);
    key(f, Qt::Key_Space);
    QVERIFY(!f->Image91->isVisible());
    QCOMPARE(partie, 2);
}

// Each step hands the keyboard focus, which screen readers announce, to the
// control for what comes next.
void tst_Keyboard::focusFollowsTheGame_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("over"); // the board then says so
    QTest::newRow("Nouveau") << "idle" << "Button1" << "Button4" << false;
    QTest::newRow("Oui") << "idle+confirming" << "Button3" << "Button2" << false;
    // "Non" hands the focus back to whatever the game was waiting for, hence a different control
    // for no game, a game on, a ball out and a game over.
    QTest::newRow("Non, no game") << "idle+confirming" << "Button4" << "Button1" << false;
    QTest::newRow("Non, game on") << "ready+confirming" << "Button4" << "Button2" << false;
    QTest::newRow("Non, ball out") << "pending+confirming" << "Button4" << "Image91" << false;
    QTest::newRow("draw") << "ready" << "Button2" << "Image91" << false;
    QTest::newRow("collect") << "pending" << "Image91" << "Button2" << false;
    QTest::newRow("collect, 90th ball") << "last" << "Image91" << "Panel1" << true;
    // Asking for a new game does not clear the "over" message, and neither does "Non"; only "Oui",
    // in the last row, does.
    QTest::newRow("Nouveau, game over") << "over" << "Button1" << "Button4" << true;
    QTest::newRow("Non, game over") << "over+confirming" << "Button4" << "Panel1" << true;
    QTest::newRow("Oui, game over") << "over+confirming" << "Button3" << "Button2" << false;
}

void tst_Keyboard::focusFollowsTheGame()
{
    QFETCH(QString, state);
    QFETCH(QString, control);
    QFETCH(QString, focused);
    QFETCH(bool, over);
    GameWindows w;
    QVERIFY(w.reach(state));
    TForm1 *f = w.form1();
    userClick(f->findChild<QWidget *>(control));
    QWidget *now = QApplication::focusWidget();
    // Stops here if nothing has the focus, before the pointer is used.
    QVERIFY(now);
    QCOMPARE(now->objectName(), focused);
    QAccessibleInterface *iface = accessible(now);
    if (focused == QLatin1String("Image91"))
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Boule ") + f->Label1->text());
    if (focused == QLatin1String("Button4"))
        QVERIFY(iface->text(QAccessible::Description).startsWith(QStringLiteral("Nouvelle partie ?")));
    // Checked in all rows, so a message left on the board after a restart fails as well as one
    // that is missing.
    QCOMPARE(accessible(f->Panel1)->text(QAccessible::Description),
             over ? QStringLiteral("Partie terminée") : QString());
}

void tst_Keyboard::focusFramesOnlyAfterKeyboardUse()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready"))); // by mouse: the draw button has the focus
    TForm1 *f = w.form1();
    QVERIFY(f->Button2->hasFocus());
    const QColor frame(0x00, 0x78, 0xD7);
    // Grabs the button afresh at each call and samples one pixel near its left edge, halfway down,
    // where the focus frame runs.
    auto edge = [f] {
        const QImage image = f->Button2->grab().toImage();
        return image.pixelColor(1, image.height() / 2);
    };
    // The frame must be absent at first, or finding it after the key press would prove nothing.
    QVERIFY2(edge() != frame, qPrintable(edge().name()));
    key(f, Qt::Key_Control); // any key: nothing in the game answers it
    QVERIFY(f->Button2->hasFocus());
    QCOMPARE(edge(), frame);
    // The question takes the focus and "Non" gives it back to Button2, this time through the mouse
    // alone.
    userClick(f->Button1); // and they stay, as on Windows
    userClick(f->Button4);
    QVERIFY(f->Button2->hasFocus());
    QCOMPARE(edge(), frame);
}

void tst_Keyboard::heldSpaceDoesNotRepeat()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("ready")));
    TForm1 *f = w.form1();
    // The last argument marks the press as an auto-repeat, which is what a held key sends after
    // its first press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // Goes straight to the form, whichever control has the focus. No ball may come out and
    // `partie` must stay at 1.
    QApplication::sendEvent(f, &repeat);
    QVERIFY(!f->Image91->isVisible());
    QCOMPARE(partie, 1);
}

// Supplies main() with the application object. The .moc include after it is needed because a
// Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
