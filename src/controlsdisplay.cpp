// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/controlsdisplay.h"

#include <QEvent>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

#include "src/numbertext.h"
#include "widgets/imagecontrol.h"
#include "widgets/rectangleshape.h"
#include "widgets/textlabel.h"

// Reads the state of the game back from the window's controls and signals what changed. Queries
// such as ball and cell look at the controls on each call, naming pictures through the artwork
// function, while plateAssigned records the order of the draws for lastCalls and draws. Calls to
// watch and unwatch go in pairs: the first watcher attaches the event filters and picture signals,
// and the last one to go detaches them.
ControlsDisplay::ControlsDisplay(QWidget *window, const Controls &controls, Artwork artwork)
    : GameDisplay(window)
    , m_window(window)
    , m_controls(controls)
    , m_artwork(std::move(artwork))
{
    // The order of the draws is kept whether or not a view watches: a view
    // opened halfway through a game shows the last calls too.
    connect(m_controls.plate, &TextLabel::textAssigned, this, &ControlsDisplay::plateAssigned);
}

void ControlsDisplay::watch()
{
    if (m_watchers++ == 0)
        follow(true);
}

void ControlsDisplay::unwatch()
{
    // An unwatch with no watcher left changes nothing, so the count stays at zero or above.
    if (m_watchers > 0 && --m_watchers == 0)
        follow(false);
}

void ControlsDisplay::follow(bool on)
{
    const std::array<QWidget *, 3> watched{m_window, m_controls.ball, m_controls.board};
    if (!on) {
        for (QWidget *w : watched)
            w->removeEventFilter(this);
        // Drops the ball's connections to this object only; the plate's stays, so draws are still
        // recorded with nobody watching.
        disconnect(m_controls.ball, nullptr, this, nullptr);
        for (ImageControl *cell : m_controls.cells)
            disconnect(cell, nullptr, this, nullptr);
        return;
    }
    connect(m_controls.ball, &ImageControl::changed, this, [this] { emit changed(Part::Ball, 0); });
    for (int n = 1; n <= 90; ++n)
        connect(m_controls.cells[n - 1], &ImageControl::changed, this, [this, n] { emit changed(Part::Cell, n); });
    for (QWidget *w : watched)
        w->installEventFilter(this);
}

// Each draw writes its number on the plate, and "Oui" clears it.
void ControlsDisplay::plateAssigned()
{
    const int n = numberOf(m_controls.plate->text());
    if (n == 0)
        m_called.clear();
    else if (m_called.isEmpty() || m_called.constLast() != n)
        m_called.append(n);
    emit changed(Part::Number, 0);
    emit changed(Part::LastCalls, 0);
    emit changed(Part::Draws, 0);
}

bool ControlsDisplay::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window) {
        // A spontaneous hide comes from the windowing system, as when the window is minimised, and
        // is not a departure.
        if (type == QEvent::Close || (type == QEvent::Hide && !event->spontaneous()))
            emit leaving();
    } else if (type == QEvent::Show || type == QEvent::Hide) {
        emit changed(watched == m_controls.ball ? Part::Ball : Part::Board, 0);
    }
    return QObject::eventFilter(watched, event);
}

bool ControlsDisplay::shown(const QWidget *control) const
{
    return control->isVisibleTo(m_window);
}

QString ControlsDisplay::number() const
{
    return m_controls.plate->text();
}

int ControlsDisplay::ball() const
{
    // A picture the artwork function does not know gives -1, which is reported as 0, like a hidden
    // ball.
    return shown(m_controls.ball) ? std::max(0, m_artwork(m_controls.ball->pixmap())) : 0;
}

int ControlsDisplay::cell(int n) const
{
    if (n < 1 || n > 90)
        return -1;
    return m_artwork(m_controls.cells[n - 1]->pixmap());
}

bool ControlsDisplay::showsBoard() const
{
    return shown(m_controls.board);
}

QList<int> ControlsDisplay::lastCalls(int count) const
{
    QList<int> calls;
    const int current = numberOf(number());
    // The list is tested for emptiness first because constLast needs an element. A plate that does
    // not show the last recorded number gives no calls.
    if (m_called.isEmpty() || m_called.constLast() != current)
        return calls;
    // Starts before the current number and goes back, newest first: with 12, 45, 7 recorded and a
    // count of 2, the result is 45, 12. A ball whose cell does not show it is passed over without
    // using up the count.
    for (qsizetype i = m_called.size() - 2; i >= 0 && calls.size() < count; --i) {
        if (cell(m_called[i]) == m_called[i])
            calls.append(m_called[i]);
    }
    return calls;
}

// Each number the plate has shown since "Oui" was a ball drawn: the count
// goes with the plate, as the last calls do.
int ControlsDisplay::draws() const
{
    if (m_called.isEmpty() || m_called.constLast() != numberOf(number()))
        return 0;
    return int(m_called.size());
}

GameDisplay::Look ControlsDisplay::look() const
{
    Look look;
    look.ground = m_window->palette().color(m_window->backgroundRole());
    look.band = m_controls.band->fillColor();
    look.plateFill = m_controls.plateShape->fillColor();
    look.plateStroke = m_controls.plateShape->strokeColor();
    look.number = m_controls.plate->palette().color(QPalette::WindowText);
    look.numberFont = m_controls.plate->font();
    return look;
}

QString ControlsDisplay::title() const
{
    return m_window->windowTitle();
}

QScreen *ControlsDisplay::screen() const
{
    return m_window->screen();
}

void ControlsDisplay::giveKeyboardBack()
{
    m_window->activateWindow();
}
