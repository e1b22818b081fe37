#ifndef GAMEWINDOWS_H
#define GAMEWINDOWS_H

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <memory>

#include "Bingo.h"
#include "Unit2.h"
#include "imagecontrol.h"
#include "windows10look.h"

// The two windows as the program creates them: the game window first, then
// the artwork window; the game window shown.
class GameWindows
{
public:
    GameWindows()
    {
        static const bool styled = (Windows10Look::apply(*qApp), true);
        Q_UNUSED(styled);
        m_form1 = std::make_unique<TForm1>();
        Form1 = m_form1.get();
        m_form2 = std::make_unique<TForm2>();
        Form2 = m_form2.get();
        m_form1->show();
        m_exposed = QTest::qWaitForWindowExposed(m_form1.get());
    }
    ~GameWindows()
    {
        Form2 = nullptr;
        Form1 = nullptr;
    }
    GameWindows(const GameWindows &) = delete;
    GameWindows &operator=(const GameWindows &) = delete;

    bool exposed() const { return m_exposed; }
    TForm1 *form1() const { return m_form1.get(); }
    TForm2 *form2() const { return m_form2.get(); }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    bool m_exposed = false;
};

// Clicks where the control lies, as a user would: the window delivers the
// click to whatever is shown and enabled at that point.
inline void userClick(QWidget *control)
{
    QWidget *window = control->window();
    const QPoint pos = control->mapTo(window, control->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

// A control's rectangle in the coordinates of its window.
inline QRect windowRect(const QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// Everything a player can observe of the game, and the hidden pool.
struct GameState
{
    int partie = 0;
    QStringList pool;
    QString number;
    bool ball = false;
    bool nouveau = false;
    bool draw = false;
    bool confirming = false;
    bool board = false;
    std::array<int, 90> cells{}; // 0: blank cell, n: ball n, -1: anything else

    bool operator==(const GameState &) const = default;
};

inline int cellContent(const ImageControl *cell)
{
    if (cell->pixmap().cacheKey() == Form2->Image91->pixmap().cacheKey())
        return 0;
    for (int n = 1; n <= 90; ++n) {
        const auto *ball = Form2->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n));
        if (cell->pixmap().cacheKey() == ball->pixmap().cacheKey())
            return n;
    }
    return -1;
}

inline GameState observe(const TForm1 *f)
{
    GameState s;
    s.partie = partie;
    for (int i = 0; i < f->ListBox1->count(); ++i)
        s.pool << f->ListBox1->item(i)->text();
    s.number = f->Label1->text();
    s.ball = f->Image91->isVisible();
    s.nouveau = f->Button1->isEnabled();
    s.draw = f->Button2->isEnabled();
    s.confirming = f->ToolBar4->isVisible();
    s.board = f->Panel1->isVisible();
    for (int n = 1; n <= 90; ++n)
        s.cells[n - 1] = cellContent(f->Panel1->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n)));
    return s;
}

inline QString describe(const GameState &s)
{
    int filled = 0;
    for (int c : s.cells)
        filled += c > 0;
    return QStringLiteral("partie %1, pool %2, number \"%3\", ball %4, nouveau %5, draw %6, confirming %7, "
                          "board %8, filled cells %9")
        .arg(s.partie).arg(s.pool.size()).arg(s.number)
        .arg(s.ball).arg(s.nouveau).arg(s.draw).arg(s.confirming).arg(s.board).arg(filled);
}

// What the help dialog showed when it was dismissed.
struct HelpDialogSeen
{
    bool shown = false;
    bool modal = false;
    bool ownedByGameWindow = false;
    QString text;
    int buttons = 0;
    bool closedByItsButton = false;
};

// Arms a dismissal of the next modal message box: it records what the box
// shows, then presses its only button as a user would.
inline void dismissNextMessageBox(HelpDialogSeen &seen, QWidget *owner)
{
    QTimer::singleShot(0, [&seen, owner] {
        QMessageBox *box = nullptr;
        const bool open = QTest::qWaitFor([&box] {
            box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            return box && box->isVisible();
        }, 5000);
        if (!open)
            return;
        seen.shown = true;
        seen.modal = box->isModal();
        seen.ownedByGameWindow = box->parentWidget() == owner;
        seen.text = box->text();
        seen.buttons = int(box->buttons().size());
        if (QAbstractButton *ok = box->buttons().value(0)) {
            if (QTest::qWaitForWindowExposed(box))
                userClick(ok);
        }
        seen.closedByItsButton = !box->isVisible();
        if (box->isVisible()) // the click did not close it: leave no dialog behind
            box->reject();
    });
}

#endif
