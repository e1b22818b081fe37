// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLVIEW_H
#define HALLVIEW_H

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRasterWindow>
#include <QRect>
#include <QRegion>
#include <QString>

#include "gamedisplay.h"

#include <array>

class QCloseEvent;
class QFocusEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QScreen;
class QWidget;

// The game as the room sees it, full screen on a second screen: the board
// with the balls collected so far, the last number in very large type and
// the ball just drawn. It reads the game from the game window's display as
// it paints, repaints each part the display says has changed, and takes no
// input: the caller plays in the game window.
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

    // What its pixels show, or show once the paint it has asked for is
    // done: the number, the ball (0 for none), each cell (0 for the blank
    // cell, n for ball n, -1 for none or while the board does not show),
    // whether the board shows. For the suites and the benchmarks.
    QString number() const;
    int ball() const;
    std::array<int, 90> cells() const;
    bool board() const;

    // Where each part lies, in the window's coordinates.
    QRect cellRect(int n) const;
    QRect plateRect() const;
    QRect numberRect() const; // the part of the plate a number changes
    QRect ballRect() const;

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
    QRect cellArea(int n) const; // in device pixels
    void paintCells(QPainter &p, const QRegion &dirty);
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
    } m_shown;
    QRegion m_pending; // device pixels

    QFont m_numberFont; // the plate's, at the view's size

    // The layout, in device pixels.
    qreal m_dpr = 1;
    int m_side = 0;
    QRect m_boardRect;
    QRect m_bandRect;
    QRect m_plateRect;
    QRect m_numberRect;
    QRect m_ballRect;

    // Pictures at the device size: the blank cell and the ball shown large.
    // The balls of the board are drawn when their cells are painted, and
    // kept only in the window's own pixels: at 3840 x 2160, 90 of them would
    // cost half as much again as the window.
    QImage m_blank;
    QImage m_bigBall;
    int m_bigBallNumber = 0;
};

#endif
