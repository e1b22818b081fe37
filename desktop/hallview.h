// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLVIEW_H
#define HALLVIEW_H

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRasterWindow>
#include <QRect>
#include <QRegion>
#include <QString>

#include "gamedisplay.h"
#include "halllayout.h"

#include <array>

class QCloseEvent;
class QFocusEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QScreen;
class QWidget;

// The game as the room sees it, full screen on a second screen: the board
// with every number, the balls collected so far standing out, the last
// number in very large type, the ball just drawn and the five called before
// it; before the first game, the game window's background picture. It reads
// the game from the game window's display as it paints, repaints each part
// the display says has changed, and takes no input: the caller plays in the
// game window.
//
// A window of its own kind rather than a widget: it has no accessible
// interface, so that a screen reader does not hear the game twice.
class HallView : public QRasterWindow
{
    Q_OBJECT

public:
    // Shown full screen on `screen` at once; lives no longer than `game`.
    HallView(GameDisplay *game, QScreen *screen);
    ~HallView() override;

    // The screen a hall view goes to for the game window `window`: the
    // largest of the screens it is not on; none when there is only one.
    static QScreen *screenFor(const QWidget *window);

    // For the suites and the benchmarks only, which hold them to the game:
    // what its pixels show, or show once the paint it has asked for is
    // done: the number, the ball (0 for none), each cell (0 for the empty
    // cell, n for ball n, -1 for none or while the board does not show),
    // whether the board shows, the last calls newest first.
    QString number() const;
    int ball() const;
    std::array<int, 90> cells() const;
    bool board() const;
    QList<int> lastCalls() const;

    // Where each part lies, in the window's coordinates.
    QRect cellRect(int n) const;
    QRect plateRect() const;
    QRect numberRect() const; // the part of the plate a number changes
    QRect ballRect() const;
    QRect lastCallRect(int i) const; // 0 for the newest
    QRect lastCallsRect() const;
    QRect backgroundRect() const; // the picture, before the first game
    // The layout in device pixels.
    const HallLayout &layout() const { return m_layout; }

signals:
    // After each paint, what it covered: for whoever measures its frames.
    void painted(const QRegion &region);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void gameChanged(GameDisplay::Part part, int n);
    // Asks for a paint of `device`, in device pixels.
    void repaint(const QRect &device);
    void layOut();
    QRect background() const; // in device pixels
    void paintBoard(QPainter &p, const QRegion &dirty);
    void paintCells(QPainter &p, const QRegion &dirty);
    void paintPlate(QPainter &p);
    void paintLastCalls(QPainter &p, const QRegion &dirty);
    QRect toLogical(const QRect &device) const;

    QPointer<GameDisplay> m_game;
    GameDisplay::Look m_look;

    // What the pixels show, as of the last paint of each part, and what
    // is to be painted again: the suites hold the two to the game.
    struct Shown
    {
        QString number;
        int ball = 0;
        bool board = false;
        std::array<int, 90> cells{};
        QList<int> lastCalls;
    } m_shown;
    QRegion m_pending; // device pixels

    qreal m_dpr = 1;
    HallLayout m_layout;
    QFont m_cellFont; // an empty cell's number
    QColor m_quiet;   // its colour

    // Pictures at the device size: the empty cell and the ball shown large.
    // The balls of the board are drawn when their cells are painted, and
    // kept only in the window's own pixels: at 3840 x 2160, 90 of them would
    // cost half as much again as the window.
    QImage m_blank;
    QImage m_bigBall;
    int m_bigBallNumber = 0;
};

#endif
