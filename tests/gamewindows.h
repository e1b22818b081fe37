#ifndef GAMEWINDOWS_H
#define GAMEWINDOWS_H

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "Bingo.h"
#include "Unit2.h"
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

#endif
