// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GAMEDISPLAY_H
#define GAMEDISPLAY_H

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

class QScreen;

// What the game window shows, for whatever shows the game elsewhere: read at
// each call, never kept, and told of each change of what it shows, the same
// picture or text given again included. The game itself stays in the game
// window; the one over its controls is `ControlsDisplay` (src/).
class GameDisplay : public QObject
{
    Q_OBJECT

public:
    enum class Part { Number, Ball, Cell, Board, LastCalls, Draws };
    Q_ENUM(Part)

    // The colours and the plate's type, as the window shows them.
    struct Look
    {
        QColor ground, band, plateFill, plateStroke, number;
        QFont numberFont;
    };

    using QObject::QObject;

    // Whoever shows the game watches while it shows it: the display follows
    // the game only while someone does, so that the game costs nothing more
    // without a view.
    virtual void watch() = 0;
    virtual void unwatch() = 0;

    virtual QString number() const = 0;
    virtual int ball() const = 0; // 0 while no ball is shown
    // What cell n (1 to 90) shows: 0 for the empty cell, n for ball n, -1
    // for anything else.
    virtual int cell(int n) const = 0;
    virtual bool showsBoard() const = 0;
    // The numbers called before the one on the plate, newest first, at most
    // `count`: each shows in its cell. None before a game or at "Oui".
    virtual QList<int> lastCalls(int count) const = 0;
    // How many balls this game has drawn: each draw whose number has shown
    // on the plate, the one on it now included, whether or not it is in its
    // cell yet. 0 before the first draw, at "Oui", and while the plate shows
    // no number of this game's draws.
    virtual int draws() const = 0;
    virtual Look look() const = 0;

    // The game window's title, the screen it is on, and the keyboard given
    // back to it.
    virtual QString title() const = 0;
    virtual QScreen *screen() const = 0;
    virtual void giveKeyboardBack() = 0;

signals:
    // `n` is the cell's number for a cell, 0 for the other parts.
    void changed(GameDisplay::Part part, int n);
    // The game window is closing: nothing may keep the program running.
    void leaving();
};

#endif
