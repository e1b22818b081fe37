// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/halllayout.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>

#include "art/ballart.h"

namespace {

// Where any number's ink falls when drawText centres it in `plate`.
QRect inkOfNumbers(const QFont &font, const QRect &plate)
{
    const QFontMetrics metrics(font);
    QRect ink;
    for (int n = 1; n <= 90; ++n) {
        const QString text = QString::number(n);
        const int x = plate.x() + (plate.width() - metrics.horizontalAdvance(text)) / 2;
        const int baseline = plate.y() + (plate.height() - metrics.height()) / 2 + metrics.ascent();
        ink |= metrics.tightBoundingRect(text).translated(x, baseline);
    }
    return ink;
}

// Whether `ink` lies inside the pill drawn in `plate` with an outline of `stroke`.
bool insidePill(const QRect &ink, const QRect &plate, int stroke)
{
    const QRectF inner = QRectF(plate).adjusted(stroke, stroke, -stroke, -stroke);
    if (!inner.contains(QRectF(ink)))
        return false;
    const qreal r = inner.height() / 2;
    const QPointF centres[] = {{inner.left() + r, inner.center().y()}, {inner.right() - r, inner.center().y()}};
    const QPointF corners[] = {QPointF(ink.left(), ink.top()), QPointF(ink.left(), ink.bottom() + 1),
                               QPointF(ink.right() + 1, ink.top()), QPointF(ink.right() + 1, ink.bottom() + 1)};
    for (const QPointF &c : corners) {
        const QPointF &centre = c.x() < centres[0].x() ? centres[0] : centres[1];
        if ((c.x() < centres[0].x() || c.x() > centres[1].x()) && std::hypot(c.x() - centre.x(), c.y() - centre.y()) > r)
            return false;
    }
    return true;
}

} // namespace

HallLayout HallLayout::of(QSize pixels, const QFont &plateFont)
{
    constexpr Proportions k = proportions;
    HallLayout l;
    l.screen = pixels;
    const int w = std::max(1, pixels.width());
    const int h = std::max(1, pixels.height());
    const int m = l.margin = std::max(1, qRound(h * k.margin));

    l.side = std::max(1, std::min((h - 2 * m) / 9, (w - 3 * m - qRound(h * k.plateLeast)) / 10));
    l.board = QRect(m, (h - 9 * l.side) / 2, 10 * l.side, 9 * l.side);
    l.cellFont = plateFont;
    l.cellFont.setBold(false);
    l.cellFont.setPixelSize(std::max(1, qRound(l.side * k.cellNumber)));
    // The band from the board's right edge: the margins are inside it.
    l.band = QRect(l.board.right() + 1, 0, std::max(1, w - l.board.right() - 1), h);

    const int room = std::max(1, l.band.width() - 2 * m);
    const int ph = std::max(1, std::min(int(room * k.plateShape), int(h * k.plateHighest)));
    const int pw = std::max(1, std::min(room, int(ph * k.plateLongest)));

    // The last calls in one row, or in two (three, then two) where that
    // makes them larger.
    const auto sideIn = [&](int columns) {
        return std::max(1, std::min((room - (columns - 1) * m) / columns, int(h * k.lastCall)));
    };
    const int oneRow = sideIn(lastCallCount);
    const int twoRows = sideIn((lastCallCount + 1) / 2);
    const int columns = twoRows > oneRow ? (lastCallCount + 1) / 2 : lastCallCount;
    const int ls = columns == lastCallCount ? oneRow : twoRows;
    const int rows = (lastCallCount + columns - 1) / columns;
    const int callsHeight = rows * ls + (rows - 1) * m;

    const int b = std::max(1, std::min({room, h - ph - callsHeight - 4 * m, k.ballInCells * l.side}));
    const int top = (h - ph - m - b - m - callsHeight) / 2;
    l.plate = QRect(l.band.left() + (l.band.width() - pw) / 2, top, pw, ph);
    l.ball = QRect(l.band.left() + (l.band.width() - b) / 2, l.plate.bottom() + 1 + m, b, b);
    const int callsTop = l.ball.bottom() + 1 + m;
    for (int i = 0; i < lastCallCount; ++i) {
        const int row = i / columns;
        const int inRow = std::min(columns, lastCallCount - row * columns);
        const int left = l.band.left() + (l.band.width() - inRow * ls - (inRow - 1) * m) / 2;
        l.lastCalls[std::size_t(i)] = QRect(left + (i % columns) * (ls + m), callsTop + row * (ls + m), ls, ls);
    }

    // The number as large as the design has it in its plate, or as fits
    // inside the pill.
    l.plateStroke = std::max(1, qRound(ph / plateDesignHeight));
    l.numberFont = plateFont;
    int size = std::max(1, qRound(ph * plateDesignText / plateDesignHeight));
    for (;;) {
        l.numberFont.setPixelSize(size);
        l.numberInk = inkOfNumbers(l.numberFont, l.plate);
        if (size == 1 || insidePill(l.numberInk, l.plate, l.plateStroke))
            break;
        size = std::max(1, std::min(size - 1, int(size * 0.98)));
    }
    const int spread = 2 + l.plateStroke; // antialiasing, and the rounding of the centring
    l.number = l.numberInk.adjusted(-spread, -spread, spread, spread) & l.plate;
    return l;
}

QRect HallLayout::cell(int n) const
{
    return QRect(board.x() + side * ((n - 1) % 10), board.y() + side * ((n - 1) / 10), side, side);
}

QRect HallLayout::lastCallsArea() const
{
    QRect area;
    for (const QRect &r : lastCalls)
        area |= r;
    return area;
}

QRect HallLayout::boardStrip() const
{
    return QRect(0, 0, band.left(), screen.height());
}

QRect HallLayout::background() const
{
    const QSize size = QSize(BallArt::backgroundSize).scaled(board.size(), Qt::KeepAspectRatio);
    return QRect(board.x() + (board.width() - size.width()) / 2, board.y() + (board.height() - size.height()) / 2,
                 size.width(), size.height());
}
