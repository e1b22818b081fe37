// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef GAMEDISPLAY_H
#define GAMEDISPLAY_H

#include <QColor>
#include <QFont>
#include <QObject>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class ImageControl;
class QEvent;
class QPixmap;
class QWidget;
class RectangleShape;
class TextLabel;

// What the game window shows, for whatever shows the game elsewhere: read
// from the game window's controls at each call, never kept, and told of
// each change of what they show, the same picture or text given again
// included. The game itself stays in the controls.
class GameDisplay : public QObject
{
    Q_OBJECT

public:
    enum class Part { Number, Ball, Cell, Board, Question, LastCalls };
    Q_ENUM(Part)

    // The game window's controls that show the game.
    struct Controls
    {
        TextLabel *plate = nullptr;
        ImageControl *ball = nullptr;
        std::array<ImageControl *, 90> cells{};
        QWidget *board = nullptr;
        QWidget *question = nullptr;
        RectangleShape *band = nullptr;
        RectangleShape *plateShape = nullptr;
    };
    // What a picture is, by the artwork it was copied from: 0 for the blank
    // cell, n for ball n, -1 for anything else.
    using Artwork = std::function<int(const QPixmap &)>;

    GameDisplay(QWidget *window, const Controls &controls, Artwork artwork);

    // Whoever shows the game watches while it shows it: the display follows
    // the controls only while someone does, so that the game costs nothing
    // more without a view.
    void watch();
    void unwatch();

    QWidget *window() const { return m_window; }
    QString number() const;
    int ball() const; // 0 while no ball is shown
    int cell(int n) const;
    bool board() const;
    bool question() const;
    // The numbers called before the one on the plate, newest first, at most
    // `count`: each shows in its cell. None before a game or at "Oui".
    QList<int> lastCalls(int count) const;

    // The colours and the plate's type, as the window shows them.
    struct Look
    {
        QColor ground, band, plateFill, plateStroke, number;
        QFont numberFont;
    };
    Look look() const;

signals:
    // `n` is the cell's number for a cell, 0 for the other parts.
    void changed(GameDisplay::Part part, int n);
    // The game window is closing: nothing may keep the program running.
    void leaving();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shown in the window, whether or not the window itself is on screen:
    // a caller who minimises it still has a room watching.
    bool shown(const QWidget *control) const;

    void follow(bool on);
    void plateAssigned();

    QWidget *m_window;
    Controls m_controls;
    Artwork m_artwork;
    int m_watchers = 0;
    // The plate's texts since it was last cleared, in order: the one thing
    // the controls do not hold, the order of the draws.
    QList<int> m_called;
};

#endif
