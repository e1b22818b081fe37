// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GAMEWINDOWS_H
#define GAMEWINDOWS_H

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "look/windows10look.h"
#include "src/Bingo.h"
#include "src/Unit2.h"
#include "src/processsetup.h"
#include "widgets/imagecontrol.h"

// The two windows as the program creates them: the game window first, then
// the artwork window; the game window shown.
class GameWindows
{
public:
    GameWindows()
    {
        static const bool set = (Windows10Look::apply(*qApp), ProcessSetup::install(), true);
        Q_UNUSED(set);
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
    bool activate()
    {
        m_form1->activateWindow();
        return QTest::qWaitForWindowActive(m_form1.get());
    }

    // How ready a test wants the game window: shown, or active as well for
    // a test that types keys or follows the focus.
    enum Ready { Exposed, Active };
    // The opening of most tests, checked at the call with QVERIFY: the game
    // window `ready`, then brought to `state` by clicks, as reachState()
    // does. False, with nothing clicked, if the window never got ready.
    [[nodiscard]] bool reach(const QString &state, Ready ready = Active);
    TForm1 *form1() const { return m_form1.get(); }
    TForm2 *form2() const { return m_form2.get(); }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    bool m_exposed = false;
};

// The area of `window` that paint events covered, in its coordinates,
// since it was made or last taken.
class RegionRecorder : public QObject
{
public:
    explicit RegionRecorder(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~RegionRecorder() override { qApp->removeEventFilter(this); }
    QRegion take() { return std::exchange(m_painted, QRegion()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->window() == m_window)
                m_painted += static_cast<QPaintEvent *>(event)->region().translated(w->mapTo(m_window, QPoint()));
        }
        return false;
    }

private:
    QWidget *m_window;
    QRegion m_painted;
};

// The controls that react to clicks, and their names in a failure's message.
enum Control { Nouveau, Draw, Oui, Non, Help, Ball, ControlCount };
inline constexpr const char *kControlNames[ControlCount] = {"Nouveau", "Tirer", "Oui", "Non", "?", "boule"};

inline QWidget *widgetOf(TForm1 *f, Control c)
{
    switch (c) {
    case Nouveau: return f->Button1;
    case Draw: return f->Button2;
    case Oui: return f->Button3;
    case Non: return f->Button4;
    case Help: return f->Button5;
    case Ball: return f->Image91;
    case ControlCount: break;
    }
    return nullptr;
}

// Clicks where the control lies, as a user would: the window delivers the
// click to whatever is shown and enabled at that point.
inline void userClick(QWidget *control)
{
    QWidget *window = control->window();
    const QPoint pos = control->mapTo(window, control->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

// A key pressed and released in the game window, as a player types it.
inline void key(TForm1 *f, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(f->windowHandle(), k, mods);
}

// What a screen reader reads of `o`.
inline QAccessibleInterface *accessible(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// Reaches one of the observable states by clicking, as a player would.
// "ready": one ball drawn and collected; "pending": a second ball drawn;
// "last": the 90th ball drawn, not yet collected; "over": board full;
// a "+confirming" suffix then clicks "Nouveau".
inline void reachState(TForm1 *f, const QString &state)
{
    const bool confirming = state.endsWith(QLatin1String("+confirming"));
    const QString base = confirming ? state.chopped(11) : state;
    if (base != QLatin1String("idle")) {
        userClick(f->Button1);
        userClick(f->Button3);
    }
    if (base == QLatin1String("ready") || base == QLatin1String("pending")) {
        userClick(f->Button2);
        userClick(f->Image91);
        if (base == QLatin1String("pending"))
            userClick(f->Button2);
    }
    if (base == QLatin1String("last") || base == QLatin1String("over")) {
        for (int k = 0; k < 90; ++k) {
            userClick(f->Button2);
            if (k < 89 || base == QLatin1String("over"))
                userClick(f->Image91);
        }
    }
    if (confirming)
        userClick(f->Button1);
}

inline bool GameWindows::reach(const QString &state, Ready ready)
{
    if (ready == Active ? !activate() : !m_exposed)
        return false;
    reachState(m_form1.get(), state);
    return true;
}

// The platform's screen called `name`, or null.
inline QScreen *screenNamed(const QString &name)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// Moves the game window onto `target`; true once it shows there.
inline bool moveTo(TForm1 *f, QScreen *target)
{
    if (!target)
        return false;
    if (f->screen() != target)
        f->windowHandle()->setScreen(target);
    return QTest::qWaitFor([&] { return f->screen() == target && f->isVisible(); });
}

// What `widget` shows, at its screen's pixels, opaque (QImage::Format_RGB32).
inline QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How far apart two colours are: the largest difference of a channel. For
// a colour that must be the one expected but for rounding (a blend, a
// scaling, an edge's coverage): the tolerance is that rounding, in steps of
// one channel, and no channel may stray further.
inline int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// How far apart two colours are as points of RGB space: the Euclidean
// distance. For a colour that need only lie near a tone, as a shaded
// ball's body does round its row's mid-tone, and for the nearest of
// several tones: every channel's difference counts, so a shade off in all
// three is further than one off by as much in one alone, which the
// channel distance would call the same.
inline double rgbDistance(const QColor &a, const QColor &b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// How two pictures of one size differ, channel by channel over every pixel:
// the mean difference and the largest. A picture of another size differs
// by 255 in both.
struct Difference
{
    double mean = 0;
    int max = 0;
};

inline Difference difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    Difference d;
    if (x.size() != y.size())
        return {255, 255};
    long long sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (const int shift : {0, 8, 16}) {
                const int c = std::abs(int((p[col] >> shift) & 0xFF) - int((q[col] >> shift) & 0xFF));
                sum += c;
                d.max = std::max(d.max, c);
            }
        }
    }
    d.mean = double(sum) / (3.0 * x.width() * x.height());
    return d;
}

// A rectangle as "x,y wxh", for a failure's message.
inline QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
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

// What a picture is, by the artwork it was copied from: 0 for the blank
// cell, n for ball n, -1 for anything else (or no picture).
class ArtworkIndex
{
public:
    int operator()(const ImageControl *image) const { return Form2->artworkOf(image->pixmap()); }
};

inline int cellContent(const ImageControl *image) { return ArtworkIndex()(image); }

// `content` knows the artwork of the windows `f` belongs to.
inline GameState observe(const TForm1 *f, const ArtworkIndex &content)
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
    const QList<ImageControl *> cells = f->Panel1->findChildren<ImageControl *>(Qt::FindDirectChildrenOnly);
    for (const ImageControl *cell : cells) {
        const int n = cell->objectName().mid(5).toInt();
        s.cells[n - 1] = content(cell);
    }
    return s;
}

inline GameState observe(const TForm1 *f)
{
    return observe(f, ArtworkIndex());
}

// What a message box showed before it was dismissed.
struct HelpDialogSeen
{
    bool shown = false;
    bool modal = false;
    bool ownedByGameWindow = false;
    QString text;
    int buttons = 0;
    bool closedByItsButton = false;
    QSize buttonSize; // as laid out on screen
};

// While it lives, every message box that opens is recorded and then
// dismissed by a click on its first button, as a user would.
class MessageBoxDismisser : public QObject
{
public:
    explicit MessageBoxDismisser(QWidget *owner)
        : m_owner(owner)
    {
        qApp->installEventFilter(this);
    }
    ~MessageBoxDismisser() override { qApp->removeEventFilter(this); }

    HelpDialogSeen last;
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        ++count;
        last = HelpDialogSeen{true, box->isModal(), box->parentWidget() == m_owner, box->text(),
                              int(box->buttons().size()), false, QSize()};
        QTimer::singleShot(0, box, [this, box] {
            QAbstractButton *ok = box->buttons().value(0);
            if (ok && QTest::qWaitForWindowExposed(box)) {
                last.buttonSize = ok->size();
                userClick(ok);
            }
            last.closedByItsButton = !box->isVisible();
            if (box->isVisible()) // leave no dialog behind
                box->reject();
        });
        return false;
    }

private:
    QWidget *m_owner;
};

#endif
