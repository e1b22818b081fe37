// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLVIEW_H
#define HALLVIEW_H

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRasterWindow>
#include <QRect>
#include <QString>

#include <array>

class QCloseEvent;
class QEvent;
class QFocusEvent;
class QPaintEvent;
class QPainter;
class QRegion;
class QResizeEvent;
class QScreen;
class QWidget;
class TForm1;

// The game as the room sees it, full screen on a second screen: the board
// with the balls collected so far, the last number in very large type and
// the ball just drawn. It reads everything from the game window's controls
// as they change, and takes no input: the caller plays in the game window.
//
// A window of its own kind rather than a widget: it has no accessible
// interface, so that a screen reader does not hear the game twice.
class HallView : public QRasterWindow
{
    Q_OBJECT

public:
    // Shown full screen on `screen` at once; lives no longer than `game`.
    HallView(TForm1 *game, QScreen *screen);
    ~HallView() override;

    // The screen a hall view goes to for the game window `window`: the
    // largest of the screens it is not on; none when there is only one.
    static QScreen *screenFor(const QWidget *window);

    // What it shows now: the number, the ball (0 for none), each cell (0 for
    // the blank cell, n for ball n, -1 for none), whether the board shows.
    QString number() const { return m_number; }
    int ball() const { return m_ball; }
    const std::array<int, 90> &cells() const { return m_cells; }
    bool board() const { return m_board; }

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void layOut();
    int pictureNumber(const QWidget *image) const;
    void paintCells(QPainter &p, const QRegion &dirty);
    QRect toLogical(const QRect &device) const;

    QPointer<TForm1> m_game;
    QHash<qint64, int> m_artwork; // picture key: 0 the blank cell, n ball n

    QString m_number;
    int m_ball = 0;
    bool m_board = false;
    std::array<int, 90> m_cells{};

    // The look, read from the game window's controls.
    QColor m_ground;
    QColor m_band;
    QColor m_plateFill;
    QColor m_plateStroke;
    QColor m_numberColour;
    QFont m_numberFont;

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
