// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLSCENE_H
#define HALLSCENE_H

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QString>

#include "desktop/gamedisplay.h"
#include "desktop/halllayout.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

// What the hall view shows, without a window: the board with every number,
// the balls collected so far standing out, the last number in very large
// type, the count of the balls drawn, the ball just drawn and the five called
// before it; before the first game, the background picture. It reads the
// game from its display as it paints, says which region each change of the
// display covers, and paints any region, in device pixels, on a window or
// into a picture alike.
class HallScene
{
public:
    // Reads `game`, which may go before the scene does.
    explicit HallScene(GameDisplay *game);

    // Laid out again for a screen of `pixels`, with nothing painted yet.
    void layOut(QSize pixels);
    const HallLayout &layout() const { return m_layout; }

    // The region that shows `part` (cell `n`), to be painted again: empty
    // where what it shows stays the same. Marked pending until painted.
    QRegion changed(GameDisplay::Part part, int n);
    // The whole screen, pending.
    QRegion whole();

    // Paints `dirty` on `p`, in device pixels, reading the game for it.
    void paint(QPainter &p, const QRegion &dirty);
    // The whole scene as a picture.
    QImage picture();

    // What its pixels show, or show once the paint pending there is done:
    // the number, the ball (0 for none), each cell (0 for the empty cell, n
    // for ball n, -1 for none or while the board does not show), whether the
    // board shows, the last calls newest first, the count (0 for none).
    QString number() const;
    int ball() const;
    std::array<int, 90> cells() const;
    bool showsBoard() const;
    QList<int> lastCalls() const;
    int draws() const;

private:
    // A picture that is drawn elsewhere than where it shows, and where it goes.
    struct Picture
    {
        QPoint at;
        std::function<QImage()> draw;
    };
    QRegion pending(const QRect &area);
    void readGame(const QRegion &dirty);
    std::vector<Picture> picturesOf(const QRegion &dirty) const;
    void paintPictures(QPainter &p, const std::vector<Picture> &pictures, const std::function<void()> &meanwhile);
    void paintGround(QPainter &p, const QRegion &dirty);
    void paintLastCalls(QPainter &p, const QRegion &dirty);
    void paintEmptyCell(QPainter &p, int n);
    void paintPlate(QPainter &p);
    void paintCount(QPainter &p);

    QPointer<GameDisplay> m_game;
    GameDisplay::Look m_look;
    QColor m_quiet; // an empty cell's number's colour

    // What the pixels show, as of the last paint of each part, and what is
    // to be painted again: the suites hold the two to the game.
    struct Shown
    {
        QString number;
        int ball = 0;
        bool board = false;
        std::array<int, 90> cells{};
        QList<int> lastCalls;
        int draws = 0;
    } m_shown;
    QRegion m_pending;

    HallLayout m_layout;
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
