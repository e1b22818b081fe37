// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BALLART_H
#define BALLART_H

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// The drawing of the game's pictures, at any size: the build stores them at
// 40 × 40 from this code, and whatever shows them larger draws them again
// here at the size of the screen's pixels.
namespace BallArt {

// The side of a picture as the board designs it.
inline constexpr int designSide = 40;

// The mid-tone of the row of ten that holds n (1 to 90).
QColor rowColour(int n);

// `from` moved towards `to` by `share` (0 to 1), channel by channel.
QColor mix(const QColor &from, const QColor &to, qreal share);

// A glossy ball centred on c with radius r, a white disc in its middle with
// the label on it (none when the label is empty).
void drawBall(QPainter &p, QPointF c, qreal r, const QColor &mid, const QString &label,
              qreal discRatio = 0.56);

// The picture of ball n (1 to 90) in its cell, `side` pixels square.
QImage ballPicture(int n, int side = designSide);
// The same, drawn straight into the square `target` on `p`.
void paintBallPicture(QPainter &p, const QRect &target, int n);

// The empty cell, `side` pixels square: a one-pixel purple frame, no corners,
// transparent inside.
QImage blankCell(int side = designSide);

// The background illustration as the window designs it.
inline constexpr QSize backgroundSize(410, 439);

// The background illustration, a red bingo card among balls, drawn to fill
// `size`.
QImage background(QSize size = backgroundSize);
// The same, drawn straight into `target` on `p`: at a screen's size, no
// picture of it is kept.
void paintBackground(QPainter &p, const QRectF &target);

// The colour of the empty cell's frame.
inline constexpr QRgb cellFrame = 0x800080;

// The picture the program stores as `resource` (":/art/balls/ball7.png",
// ":/art/cell.png", ":/art/background.argb", ...), drawn again at `pixels`;
// a null image for any other.
QImage drawnAt(const QString &resource, QSize pixels);

} // namespace BallArt

#endif
