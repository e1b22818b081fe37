// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLVIEW_H
#define HALLVIEW_H

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRasterWindow>
#include <QRect>
#include <QRegion>
#include <QString>

#include "desktop/gamedisplay.h"
#include "desktop/halllayout.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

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
    // A picture that is drawn elsewhere than on the window, and where it goes.
    struct Picture
    {
        QPoint at;
        std::function<QImage()> draw;
    };
    void readGame(const QRegion &dirty);
    std::vector<Picture> picturesOf(const QRegion &dirty);
    void paintPictures(QPainter &p, const std::vector<Picture> &pictures, const std::function<void()> &meanwhile);
    void paintGround(QPainter &p, const QRegion &dirty);
    void paintLastCalls(QPainter &p, const QRegion &dirty);
    void paintEmptyCell(QPainter &p, int n);
    void paintPlate(QPainter &p);
    QRect toLogical(const QRect &device) const;

    QPointer<GameDisplay> m_game;
    QPointer<QScreen> m_screen; // the one it was opened for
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
    QColor m_quiet; // an empty cell's number's colour

    // Pictures at the device size: the empty cell. The balls of the board
    // and the one shown large are drawn when their places are painted, and
    // kept only in the window's own pixels: at 3840 x 2160, 90 of them would
    // cost half as much again as the window.
    QImage m_blank;
    // The digits of the empty cells' numbers, each on its advance and the
    // font's height: at a room's size, text is drawn as paths each time.
    std::array<QImage, 10> m_digits;
    // The last calls' balls, by number: a draw moves four of them along and
    // draws one.
    QList<std::pair<int, QImage>> m_lastCallBalls;
};

#endif
