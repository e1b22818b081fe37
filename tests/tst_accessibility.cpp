// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the game window: a tree of only what is on
// the screen, the controls' names and keys, the captions read as Qt reads
// them, the cells named after their pictures, and the ball pressed through
// the accessibility interface.
#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>

#include "gamewindows.h"
#include "widgets/accessibleshortcut.h"
#include "widgets/propertynames.h"

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void accessibleTreeShowsOnlyWhatIsOnScreen_data();
    void accessibleTreeShowsOnlyWhatIsOnScreen();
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

void tst_Accessibility::accessibleTreeShowsOnlyWhatIsOnScreen_data()
{
    QTest::addColumn<QString>("state");
    for (const char *s : {"idle", "ready", "pending+confirming", "over"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void tst_Accessibility::accessibleTreeShowsOnlyWhatIsOnScreen()
{
    QFETCH(QString, state);
    GameWindows w;
    QVERIFY(w.reach(state, GameWindows::Exposed));
    TForm1 *f = w.form1();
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

void tst_Accessibility::accessibleNames_data()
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

void tst_Accessibility::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(int, role);
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending+confirming"), GameWindows::Exposed));
    TForm1 *f = w.form1();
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
void tst_Accessibility::keyBindings_data()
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

void tst_Accessibility::keyBindings()
{
    QFETCH(QString, name);
    QFETCH(QKeySequence, key);
    QFETCH(QString, state);
    GameWindows w;
    QVERIFY(w.reach(state));
    TForm1 *f = w.form1();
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
void tst_Accessibility::everyKeyIsTold()
{
    QStringList told;
    for (const char *state : {"ready", "pending+confirming"}) {
        GameWindows w;
        QVERIFY(w.reach(QString::fromLatin1(state), GameWindows::Exposed));
        TForm1 *f = w.form1();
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
void tst_Accessibility::windowKeysToldHoweverEarlyAsked_data()
{
    QTest::addColumn<bool>("askedFirst"); // the interface asked for before the keys are set
    QTest::addColumn<QString>("keys");
    QTest::newRow("asked before its keys") << true << "F11; F5";
    QTest::newRow("asked after its keys") << false << "F11; F5";
    QTest::newRow("no keys") << true << "";
}

void tst_Accessibility::windowKeysToldHoweverEarlyAsked()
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
void tst_Accessibility::captionsReadAsQtReadsThem_data()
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

void tst_Accessibility::captionsReadAsQtReadsThem()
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

void tst_Accessibility::cellNamesFollowTheirPictures()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending"), GameWindows::Exposed));
    TForm1 *f = w.form1();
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

void tst_Accessibility::ballCanBePressedThroughAccessibility()
{
    GameWindows w;
    QVERIFY(w.reach(QStringLiteral("pending"), GameWindows::Exposed));
    TForm1 *f = w.form1();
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

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
