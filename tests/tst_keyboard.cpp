// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

#include "gamewindows.h"
#include "widgets/accessibleshortcut.h"
#include "widgets/propertynames.h"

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
    void stepsRepaintOnlyWhatTheyChange_data();
    void stepsRepaintOnlyWhatTheyChange();
    void stepsRepaintNoMoreThanTheirRegion();
    void boardPaintsOnlyTheCellThatChanged();
    void accessibleTreeShowsOnlyWhatIsOnScreen_data();
    void accessibleTreeShowsOnlyWhatIsOnScreen();
    void heldSpaceDoesNotRepeat();
    void accessibleNames_data();
    void accessibleNames();
    void keyBindings_data();
    void keyBindings();
    void everyKeyIsTold();
    void windowKeysToldHoweverEarlyAsked_data();
    void windowKeysToldHoweverEarlyAsked();
    void captionsReadAsQtReadsThem_data();
    void captionsReadAsQtReadsThem();
    void cellNamesFollowTheirPictures();
    void ballCanBePressedThroughAccessibility();
};

namespace {

void key(TForm1 *f, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(f->windowHandle(), k, mods);
}

// What the tests compare between a key and the matching click.
struct Shape
{
    int partie, pool, filled, dialogs;
    bool ball, nouveau, draw, confirming, board;
    bool operator==(const Shape &) const = default;
};

Shape shapeOf(const TForm1 *f, int dialogs)
{
    const GameState s = observe(f);
    int filled = 0;
    for (int c : s.cells)
        filled += c > 0;
    return {s.partie, int(s.pool.size()), filled, dialogs, s.ball, s.nouveau, s.draw, s.confirming, s.board};
}

QString describeShape(const Shape &s)
{
    return QStringLiteral("partie %1 pool %2 filled %3 dialogs %4 ball %5 nouveau %6 draw %7 confirming %8 board %9")
        .arg(s.partie).arg(s.pool).arg(s.filled).arg(s.dialogs).arg(s.ball).arg(s.nouveau).arg(s.draw)
        .arg(s.confirming).arg(s.board);
}

QAccessibleInterface *accessible(QObject *o) { return QAccessible::queryAccessibleInterface(o); }

// The names of the widgets that got a paint event while it lived.
class PaintRecorder : public QObject
{
public:
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    QSet<QString> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched->objectName());
        return false;
    }
};

} // namespace

void tst_Keyboard::spaceAlonePlaysAWholeGame()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    key(f, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(f->ToolBar4->isVisible());
    userClick(f->Button3);
    for (int k = 0; k < 180; ++k) {
        key(f, Qt::Key_Space);
        QCOMPARE(f->Image91->isVisible(), k % 2 == 0);
        QCOMPARE(partie, k == 179 ? -1 : k / 2 + 1);
    }
    const GameState over = observe(f);
    for (int n = 1; n <= 90; ++n)
        QCOMPARE(over.cells[n - 1], n);
    QVERIFY(!over.draw);
    key(f, Qt::Key_Space);
    QCOMPARE(observe(f), over);
}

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
        const bool acts[] = {s.space, s.ctrlN, s.escape, true};
        for (int k = 0; k < 4; ++k)
            QTest::addRow("%s, %s", s.name, keys[k].name)
                << QString::fromLatin1(s.name) << int(keys[k].key) << int(keys[k].mods) << acts[k];
    }
}

void tst_Keyboard::keysDoWhatTheClicksDo()
{
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, acts);

    Shape byKey{}, byClick{}, before{};
    {
        GameWindows w;
        QVERIFY(w.activate());
        TForm1 *f = w.form1();
        reachState(f, state);
        before = shapeOf(f, 0);
        MessageBoxDismisser dismisser(f);
        ::key(f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        byKey = shapeOf(f, dismisser.count);
    }
    {
        GameWindows w;
        QVERIFY(w.activate());
        TForm1 *f = w.form1();
        reachState(f, state);
        MessageBoxDismisser dismisser(f);
        QWidget *control = nullptr;
        switch (key) {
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
    QVERIFY2((byKey != before) == acts, qPrintable(describeShape(byKey)));
}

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
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, state);
    f->setFocus(); // the order is the same wherever the game left the focus
    QStringList forward;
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
    QStringList expected(order.rbegin() + 1, order.rend());
    expected << order.last();
    QCOMPARE(backward, expected);
}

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
    QCOMPARE(partie, -1);
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    key(f, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), f->Button4);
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
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("ready"));
    f->setFocus();
    key(f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->Button1);
    userClick(f->Button2);
    QCOMPARE(QApplication::focusWidget(), f->Image91);
    key(f, Qt::Key_Space); // collects, rather than pressing "Nouveau"
    QVERIFY(!f->Image91->isVisible());
    QVERIFY(!f->ToolBar4->isVisible());
    QCOMPARE(partie, 2);
}

void tst_Keyboard::disabledFocusedButtonGivesWayToNextStep()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("ready"));
    f->setFocus();
    for (int i = 0; i < 3; ++i)
        key(f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->Button2);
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
    QTest::newRow("Non, no game") << "idle+confirming" << "Button4" << "Button1" << false;
    QTest::newRow("Non, game on") << "ready+confirming" << "Button4" << "Button2" << false;
    QTest::newRow("Non, ball out") << "pending+confirming" << "Button4" << "Image91" << false;
    QTest::newRow("draw") << "ready" << "Button2" << "Image91" << false;
    QTest::newRow("collect") << "pending" << "Image91" << "Button2" << false;
    QTest::newRow("collect, 90th ball") << "last" << "Image91" << "Panel1" << true;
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
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, state);
    userClick(f->findChild<QWidget *>(control));
    QWidget *now = QApplication::focusWidget();
    QVERIFY(now);
    QCOMPARE(now->objectName(), focused);
    QAccessibleInterface *iface = accessible(now);
    if (focused == QLatin1String("Image91"))
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Boule ") + f->Label1->text());
    if (focused == QLatin1String("Button4"))
        QVERIFY(iface->text(QAccessible::Description).startsWith(QStringLiteral("Nouvelle partie ?")));
    QCOMPARE(accessible(f->Panel1)->text(QAccessible::Description),
             over ? QStringLiteral("Partie terminée") : QString());
}

void tst_Keyboard::focusFramesOnlyAfterKeyboardUse()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("ready")); // by mouse: the draw button has the focus
    QVERIFY(f->Button2->hasFocus());
    const QColor frame(0x00, 0x78, 0xD7);
    auto edge = [f] {
        const QImage image = f->Button2->grab().toImage();
        return image.pixelColor(1, image.height() / 2);
    };
    QVERIFY2(edge() != frame, qPrintable(edge().name()));
    key(f, Qt::Key_Control); // any key: nothing in the game answers it
    QVERIFY(f->Button2->hasFocus());
    QCOMPARE(edge(), frame);
    userClick(f->Button1); // and they stay, as on Windows
    userClick(f->Button4);
    QVERIFY(f->Button2->hasFocus());
    QCOMPARE(edge(), frame);
}

// Moving the focus through the window between two steps must not repaint the
// whole window: the title band changes only when "Nouveau" does.
void tst_Keyboard::stepsRepaintOnlyWhatTheyChange_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("changed"); // repaints, so the step has been drawn
    QTest::addColumn<QStringList>("unchanged");
    const QStringList band{"Rectangle1", "Label3", "Button5"};
    const QStringList bandButNouveau{"Label3", "Button5"};
    QTest::newRow("draw by click") << "ready" << "Button2" << false << "Image91" << band;
    QTest::newRow("collect by click") << "pending" << "Image91" << false << "Panel1" << band;
    QTest::newRow("draw by Space") << "ready" << "Button2" << true << "Image91" << band;
    QTest::newRow("collect by Space") << "pending" << "Image91" << true << "Panel1" << band;
    QTest::newRow("Nouveau") << "ready" << "Button1" << false << "ToolBar4" << bandButNouveau;
    QTest::newRow("Non") << "ready+confirming" << "Button4" << false << "Button1" << bandButNouveau;
}

void tst_Keyboard::stepsRepaintOnlyWhatTheyChange()
{
    QFETCH(QString, state);
    QFETCH(QString, control);
    QFETCH(bool, byKey);
    QFETCH(QString, changed);
    QFETCH(QStringList, unchanged);
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, state);
    QWidget *step = f->findChild<QWidget *>(control);
    if (byKey) {
        key(f, Qt::Key_Control); // the first key turns the focus frames on, which repaints the buttons
        step->setFocus();
    }
    f->repaint(); // nothing left to paint from before
    PaintRecorder recorder;
    if (byKey)
        key(f, Qt::Key_Space);
    else
        userClick(step);
    QTRY_VERIFY2(recorder.painted.contains(changed), qPrintable(QStringList(recorder.painted.values()).join(u' ')));
    for (const QString &name : unchanged)
        QVERIFY2(!recorder.painted.contains(name), qPrintable(name + QLatin1String(" repainted")));
}

// A whole game by clicks: a draw repaints the pop-up, the number plate and
// the draw button, and nothing else; a collect the pop-up's area, the ball's
// cell and the draw button (back on), the last one too (the board then takes
// the focus, which it does not show).
void tst_Keyboard::stepsRepaintNoMoreThanTheirRegion()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("ready"));
    QTRY_VERIFY(!f->Image91->isVisible());
    QCoreApplication::processEvents();
    RegionRecorder recorder(f);
    const auto settle = [&] {
        // Everything posted by the step, up to the end of its repaint.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return recorder.take();
    };
    settle();
    for (int k = 1; k < 90; ++k) {
        userClick(f->Button2);
        const QRegion popup(windowRect(f->Image91));
        const QRegion drawn = settle();
        const QRegion drawChanges = popup + windowRect(f->Label1) + windowRect(f->Button2);
        QVERIFY2((drawn - drawChanges).isEmpty(), qPrintable(QStringLiteral("draw %1 repainted beyond its region").arg(k)));
        QVERIFY(drawn.contains(popup.boundingRect()));
        const QWidget *cell = f->findChild<QWidget *>(QStringLiteral("Image%1").arg(f->Label1->text()));
        QVERIFY(cell);
        userClick(f->Image91);
        const QRegion collected = settle();
        const QRegion collectChanges = popup + windowRect(cell) + windowRect(f->Button2);
        QVERIFY2((collected - collectChanges).isEmpty(),
                 qPrintable(QStringLiteral("collect %1 repainted beyond its region").arg(k)));
        QVERIFY(collected.contains(windowRect(cell)));
    }
    QCOMPARE(partie, -1);
}

// The board is drawn as one layer: the cells under the pop-up are not painted
// again when it comes or goes, only the cell that takes the ball.
void tst_Keyboard::boardPaintsOnlyTheCellThatChanged()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("ready"));
    const auto cellsIn = [](const QSet<QString> &painted) {
        QStringList cells;
        for (const QString &name : painted)
            if (name.startsWith(QLatin1String("Image")) && name.mid(5).toInt() <= 90)
                cells << name;
        cells.sort();
        return cells;
    };
    for (int k = 0; k < 20; ++k) {
        f->repaint(); // nothing left to paint from before
        QStringList cells;
        {
            PaintRecorder recorder;
            userClick(f->Button2);
            QTRY_VERIFY(recorder.painted.contains(QStringLiteral("Image91")));
            cells = cellsIn(recorder.painted);
        }
        QCOMPARE(cells, QStringList());
        const QString cell = QStringLiteral("Image") + f->Label1->text();
        {
            PaintRecorder recorder;
            userClick(f->Image91);
            QTRY_VERIFY(recorder.painted.contains(QStringLiteral("Panel1")));
            cells = cellsIn(recorder.painted);
        }
        QCOMPARE(cells, QStringList{cell});
    }
}

void tst_Keyboard::accessibleTreeShowsOnlyWhatIsOnScreen_data()
{
    QTest::addColumn<QString>("state");
    for (const char *s : {"idle", "ready", "pending+confirming", "over"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void tst_Keyboard::accessibleTreeShowsOnlyWhatIsOnScreen()
{
    QFETCH(QString, state);
    GameWindows w;
    TForm1 *f = w.form1();
    reachState(f, state);
    QStringList wrong;
    int reached = 0;
    // Everything under a hidden control must say it is not showing, and the
    // draw pool must not be reachable at all.
    std::function<void(QAccessibleInterface *, bool)> walk = [&](QAccessibleInterface *iface, bool hidden) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!child)
                continue;
            ++reached;
            auto *widget = qobject_cast<QWidget *>(child->object());
            if (widget && (widget == f->ListBox1 || f->ListBox1->isAncestorOf(widget)))
                wrong << QStringLiteral("the pool is reachable");
            const bool hiddenHere = hidden || (widget && !widget->isVisible());
            if (hiddenHere && !child->state().invisible)
                wrong << (widget ? widget->objectName() : child->text(QAccessible::Name));
            walk(child, hiddenHere);
        }
    };
    walk(accessible(f), false);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    QVERIFY(reached > 90); // the walk went down to the cells
    QAccessibleInterface *pool = accessible(f->ListBox1);
    QCOMPARE(pool->childCount(), 0);
    QVERIFY(pool->state().invisible);
}

void tst_Keyboard::heldSpaceDoesNotRepeat()
{
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("ready"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(f, &repeat);
    QVERIFY(!f->Image91->isVisible());
    QCOMPARE(partie, 1);
}

void tst_Keyboard::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<int>("role");
    QTest::newRow("Button1") << "Button1" << "Nouveau" << int(QAccessible::Button);
    QTest::newRow("Button2") << "Button2" << "Tirer un numéro" << int(QAccessible::Button);
    QTest::newRow("Button3") << "Button3" << "Oui" << int(QAccessible::Button);
    QTest::newRow("Button4") << "Button4" << "Non" << int(QAccessible::Button);
    QTest::newRow("Button5") << "Button5" << "Aide" << int(QAccessible::Button);
    QTest::newRow("Label3") << "Label3" << "Tavorin !" << int(QAccessible::StaticText);
    QTest::newRow("Label4") << "Label4" << "Nouvelle partie ?" << int(QAccessible::StaticText);
    QTest::newRow("Label1") << "Label1" << "<number>" << int(QAccessible::StaticText);
    QTest::newRow("Panel1") << "Panel1" << "Tableau" << int(QAccessible::Client);
    QTest::newRow("Image92") << "Image92" << "Carton de bingo" << int(QAccessible::Graphic);
    QTest::newRow("Image91") << "Image91" << "Boule <number>" << int(QAccessible::Button);
}

void tst_Keyboard::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(int, role);
    GameWindows w;
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("pending+confirming"));
    accessibleName.replace(QStringLiteral("<number>"), f->Label1->text());
    QAccessibleInterface *iface = accessible(f->findChild<QWidget *>(name));
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), accessibleName);
    QCOMPARE(int(iface->role()), role);
    QVERIFY(!iface->state().invisible);
    if (name == QLatin1String("Button5"))
        QCOMPARE(f->Button5->text(), QStringLiteral("?")); // the caption stays
}

// Assistive technology hears the window's key for each control, as the key
// binding of its press action; the key itself still does what it says.
void tst_Keyboard::keyBindings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("state"); // where the key is live
    QTest::newRow("Nouveau") << "Button1" << QKeySequence(Qt::CTRL | Qt::Key_N) << "ready";
    QTest::newRow("Tirer un numéro") << "Button2" << QKeySequence(Qt::Key_Space) << "ready";
    QTest::newRow("Non") << "Button4" << QKeySequence(Qt::Key_Escape) << "ready+confirming";
    QTest::newRow("?") << "Button5" << QKeySequence(Qt::Key_F1) << "ready";
    QTest::newRow("the ball") << "Image91" << QKeySequence(Qt::Key_Space) << "pending";
}

void tst_Keyboard::keyBindings()
{
    QFETCH(QString, name);
    QFETCH(QKeySequence, key);
    QFETCH(QString, state);
    GameWindows w;
    QVERIFY(w.activate());
    TForm1 *f = w.form1();
    reachState(f, state);
    QWidget *control = f->findChild<QWidget *>(name);
    QAccessibleInterface *iface = accessible(control);
    QVERIFY(iface && iface->actionInterface());
    const QString press = QAccessibleActionInterface::pressAction();
    QVERIFY(iface->actionInterface()->actionNames().contains(press));
    const QString native = key.toString(QKeySequence::NativeText);
    QCOMPARE(iface->actionInterface()->keyBindingsForAction(press), QStringList{native});
    QCOMPARE(iface->text(QAccessible::Accelerator), native);

    // The binding names the key that really works: pressed on the window,
    // it acts on this control.
    bool acted = false;
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::clicked, this, [&] { acted = true; });
    else
        connect(static_cast<ImageControl *>(control), &ImageControl::clicked, this, [&] { acted = true; });
    MessageBoxDismisser dismisser(f);
    QTest::keyClick(f, Qt::Key(key[0].key()), key[0].keyboardModifiers());
    QVERIFY(acted);
}

// Every key the window handles is told to assistive technology, on the
// control it acts on or, for the window's own (full screen, the hall view),
// on the window: the key bindings of the actions the tree shows, with a ball
// out and the question asked, and without.
void tst_Keyboard::everyKeyIsTold()
{
    QStringList told;
    for (const char *state : {"ready", "pending+confirming"}) {
        GameWindows w;
        TForm1 *f = w.form1();
        reachState(f, QString::fromLatin1(state));
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
            if (iface->state().invisible)
                return;
            if (QAccessibleActionInterface *actions = iface->actionInterface())
                for (const QString &action : actions->actionNames())
                    for (const QString &binding : actions->keyBindingsForAction(action))
                        if (!binding.isEmpty() && !told.contains(binding))
                            told << binding;
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface *child = iface->child(i))
                    walk(child);
        };
        walk(accessible(f));
        QCOMPARE(accessible(f)->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::toggleAction()),
                 (QStringList{QStringLiteral("F11"), QStringLiteral("F5")}));
        QCOMPARE(accessible(f)->text(QAccessible::Accelerator), QStringLiteral("F11; F5"));
    }
    QStringList keys;
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Space), QKeySequence(Qt::CTRL | Qt::Key_N),
                                    QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F1),
                                    QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_F5)})
        keys << key.toString(QKeySequence::NativeText);
    told.sort();
    keys.sort();
    QCOMPARE(told.join(QLatin1Char(',')), keys.join(QLatin1Char(',')));
}

// A window is a window to assistive technology, and tells of the keys it
// handles for itself, whenever its interface is first asked for: Qt may ask
// before the form has set its properties (setting the title does, on some
// versions). Its controls keep interfaces of their own.
void tst_Keyboard::windowKeysToldHoweverEarlyAsked_data()
{
    QTest::addColumn<bool>("askedFirst"); // the interface asked for before the keys are set
    QTest::addColumn<QString>("keys");
    QTest::newRow("asked before its keys") << true << "F11; F5";
    QTest::newRow("asked after its keys") << false << "F11; F5";
    QTest::newRow("no keys") << true << "";
}

void tst_Keyboard::windowKeysToldHoweverEarlyAsked()
{
    QFETCH(bool, askedFirst);
    QFETCH(QString, keys);
    GameWindows game; // the program's accessibility in place
    QWidget window;
    QWidget control(&window);
    if (askedFirst) {
        QVERIFY(accessible(&window));
        QVERIFY(accessible(&control));
    }
    window.setProperty(PropertyNames::accessibleShortcut, keys);
    QAccessibleInterface *iface = accessible(&window);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), int(QAccessible::Window));
    QCOMPARE(int(accessible(&control)->role()), int(QAccessible::Client));
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    if (keys.isEmpty()) {
        QVERIFY(!actions->actionNames().contains(toggle));
        QCOMPARE(iface->text(QAccessible::Accelerator), QString());
        return;
    }
    QVERIFY(actions->actionNames().contains(toggle));
    QCOMPARE(actions->keyBindingsForAction(toggle), (QStringList{QStringLiteral("F11"), QStringLiteral("F5")}));
    QCOMPARE(iface->text(QAccessible::Accelerator), QStringLiteral("F11; F5"));
    // The action is the first key, as the window gets it.
    QList<int> pressed;
    struct KeyRecorder : QObject
    {
        QList<int> *pressed;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress)
                pressed->append(static_cast<QKeyEvent *>(event)->key());
            return false;
        }
    } recorder;
    recorder.pressed = &pressed;
    window.installEventFilter(&recorder);
    actions->doAction(toggle);
    QCOMPARE(pressed, QList<int>{Qt::Key_F11});
}

// A caption reads to assistive technology as it does on Qt's own buttons:
// the "&" that marks the mnemonic goes, "&&" is one "&", and the mnemonic is
// the accelerator of a control the window gives no key for.
void tst_Keyboard::captionsReadAsQtReadsThem_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<QString>("name");
    QTest::newRow("mnemonic") << "&Oui" << false << "Oui";
    QTest::newRow("doubled") << "Rock && roll" << false << "Rock & roll";
    QTest::newRow("doubled, then mnemonic") << "a&&b&c" << false << "a&bc";
    QTest::newRow("doubled at the end") << "x&&&" << false << "x&&";
    QTest::newRow("lone") << "&" << false << "&";
    QTest::newRow("last") << "Oui&" << false << "Oui&";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("default button") << "OK" << true << "OK";
}

void tst_Keyboard::captionsReadAsQtReadsThem()
{
    QFETCH(QString, caption);
    QFETCH(bool, isDefault);
    QFETCH(QString, name);
    GameWindows game; // the program's accessibility in place
    QWidget window;
    QPushButton ours(caption, &window);
    // A checkable button keeps Qt's own interface (checkable before Qt may
    // ask for it, as the caption is set).
    QPushButton qts(&window);
    qts.setCheckable(true);
    qts.setText(caption);
    ours.setDefault(isDefault);
    qts.setDefault(isDefault);
    QAccessibleInterface *mine = accessible(&ours);
    QAccessibleInterface *theirs = accessible(&qts);
    QVERIFY(dynamic_cast<AccessibleShortcut::PressableInterface *>(mine));
    QVERIFY(!dynamic_cast<AccessibleShortcut::PressableInterface *>(theirs));
    QCOMPARE(mine->text(QAccessible::Name), theirs->text(QAccessible::Name));
    QCOMPARE(mine->text(QAccessible::Name), name);
    QCOMPARE(mine->text(QAccessible::Accelerator), theirs->text(QAccessible::Accelerator));
    QCOMPARE(mine->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList());
}

void tst_Keyboard::cellNamesFollowTheirPictures()
{
    GameWindows w;
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("pending"));
    const int first = f->Label1->text().toInt();
    userClick(f->Image91);
    const int second = partie == 2 ? f->Label1->text().toInt() : 0;
    for (int n = 1; n <= 90; ++n) {
        auto *cell = f->Panel1->findChild<QWidget *>(QStringLiteral("Image%1").arg(n));
        QAccessibleInterface *iface = accessible(cell);
        const bool collected = n == second || (n != first && observe(f).cells[n - 1] == n);
        QCOMPARE(iface->text(QAccessible::Name),
                 collected ? QStringLiteral("Boule %1").arg(n) : QStringLiteral("Case vide"));
        QCOMPARE(int(iface->role()), int(QAccessible::Graphic));
    }
    // A new game gives every cell its blank name back.
    userClick(f->Button1);
    userClick(f->Button3);
    QCOMPARE(accessible(f->Image1)->text(QAccessible::Name), QStringLiteral("Case vide"));
    QCOMPARE(accessible(f->findChild<QWidget *>(QStringLiteral("Image%1").arg(second)))->text(QAccessible::Name),
             QStringLiteral("Case vide"));
}

void tst_Keyboard::ballCanBePressedThroughAccessibility()
{
    GameWindows w;
    TForm1 *f = w.form1();
    reachState(f, QStringLiteral("pending"));
    const int n = f->Label1->text().toInt();
    QAccessibleActionInterface *action = accessible(f->Image91)->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!f->Image91->isVisible());
    QCOMPARE(observe(f).cells[n - 1], n);
    QCOMPARE(QApplication::focusWidget(), f->Button2); // what comes next
    // Hidden now: pressing it again does nothing.
    const GameState after = observe(f);
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(observe(f), after);
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
