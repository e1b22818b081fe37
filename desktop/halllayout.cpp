// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/halllayout.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>

#include "art/ballart.h"

namespace {

// Where the ink of any of `texts(1)` to `texts(90)` falls when drawText
// centres it in `box`.
template<typename Texts>
QRect inkOf(const QFont &font, const QRect &box, Texts texts)
{
    const QFontMetrics metrics(font);
    QRect ink;
    for (int n = 1; n <= 90; ++n) {
        const QString text = texts(n);
        const int x = box.x() + (box.width() - metrics.horizontalAdvance(text)) / 2;
        const int baseline = box.y() + (box.height() - metrics.height()) / 2 + metrics.ascent();
        ink |= metrics.tightBoundingRect(text).translated(x, baseline);
    }
    return ink;
}

QRect inkOfNumbers(const QFont &font, const QRect &plate)
{
    return inkOf(font, plate, [](int n) { return QString::number(n); });
}

// Whether `ink` lies inside the rounded rectangle drawn in `plate` with an
// outline of `stroke`, its corners' outer radius `radius`.
bool insidePlate(const QRect &ink, const QRect &plate, int stroke, qreal radius)
{
    const QRectF inner = QRectF(plate).adjusted(stroke, stroke, -stroke, -stroke);
    if (!inner.contains(QRectF(ink)))
        return false;
    const qreal r = std::max<qreal>(0, radius - stroke);
    const qreal left = inner.left() + r, right = inner.right() - r;
    const qreal top = inner.top() + r, bottom = inner.bottom() - r;
    const QPointF corners[] = {QPointF(ink.left(), ink.top()), QPointF(ink.left(), ink.bottom() + 1),
                               QPointF(ink.right() + 1, ink.top()), QPointF(ink.right() + 1, ink.bottom() + 1)};
    for (const QPointF &c : corners) {
        const qreal dx = c.x() < left ? left - c.x() : c.x() > right ? c.x() - right : 0;
        const qreal dy = c.y() < top ? top - c.y() : c.y() > bottom ? c.y() - bottom : 0;
        if (std::hypot(dx, dy) > r)
            return false;
    }
    return true;
}

} // namespace

QString HallLayout::countText(int draws)
{
    // Numbers alone, which the room reads in any language; the spaces
    // around the slash are no-break ones, as French sets a figure apart.
    return draws > 0 ? QString::number(draws) + QStringLiteral("\u00a0/\u00a0") + QString::number(90) : QString();
}

QRect HallLayout::titleSafe() const
{
    // In whole pixels wholly inside: 5 % of 1024 is 51.2, so from 52.
    const int w = screen.width(), h = screen.height();
    const qint64 share = qRound64(proportions.safe * 1000);
    const int left = int((qint64(w) * share + 999) / 1000), top = int((qint64(h) * share + 999) / 1000);
    const int right = int(qint64(w) * (1000 - share) / 1000), bottom = int(qint64(h) * (1000 - share) / 1000);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

HallLayout HallLayout::of(QSize pixels, const QFont &plateFont)
{
    constexpr Proportions k = proportions;
    HallLayout l;
    l.screen = QSize(std::max(1, pixels.width()), std::max(1, pixels.height()));
    const int w = l.screen.width();
    const int h = l.screen.height();
    const QRect safe = l.titleSafe();
    const int m = l.margin = std::max(1, qRound(h * k.margin));
    const int gap = std::max(1, qRound(h * k.gap));

    l.side = std::max(1, std::min(safe.height() / 9, (safe.width() - gap - qRound(h * k.plateLeast)) / 10));
    l.board = QRect(safe.left(), safe.top() + (safe.height() - 9 * l.side) / 2, 10 * l.side, 9 * l.side);
    l.cellFont = plateFont;
    l.cellFont.setBold(false);
    l.cellFont.setPixelSize(std::max(1, qRound(l.side * k.cellNumber)));
    // The band from the board's right edge to the screen's; its parts in a
    // column from the gap to the safe area's right edge.
    l.band = QRect(l.board.right() + 1, 0, std::max(1, w - l.board.right() - 1), h);
    const int columnLeft = l.board.right() + 1 + gap;
    const int room = std::max(1, safe.right() + 1 - columnLeft);
    const auto centred = [&](int width) { return columnLeft + (room - width) / 2; };

    const int ph = std::max(1, std::min(int(room * k.plateShape), int(h * k.plateHighest)));
    const int pw = std::max(1, std::min(room, int(ph * k.plateLongest)));
    // Placed at the top for now: it goes down with its ink once the column's
    // height is known.
    l.plate = QRect(centred(pw), 0, pw, ph);

    // The number as large as the design has it in its plate, or as fits
    // inside it: the corners round less before the number gets smaller.
    l.plateStroke = std::max(1, qRound(ph / plateDesignHeight));
    l.numberFont = plateFont;
    int size = std::max(1, qRound(ph * plateDesignText / plateDesignHeight));
    const qreal leastRadius = ph * k.plateCorner;
    for (;;) {
        l.numberFont.setPixelSize(size);
        l.numberInk = inkOfNumbers(l.numberFont, l.plate);
        bool fits = false;
        for (qreal r = ph / 2.0; !fits && r >= leastRadius; r -= 1) {
            fits = insidePlate(l.numberInk, l.plate, l.plateStroke, r);
            l.plateRadius = r;
        }
        if (fits || size == 1)
            break;
        size = std::max(1, std::min(size - 1, int(size * 0.98)));
    }

    // The count, its digits a share of the plate's, and narrower than the column.
    l.countFont = plateFont;
    int countSize = std::max(1, qRound(qreal(size) / k.countInDigits));
    for (;; --countSize) {
        l.countFont.setPixelSize(countSize);
        if (countSize == 1 || QFontMetrics(l.countFont).horizontalAdvance(countText(90)) <= room)
            break;
    }
    const int countHeight = QFontMetrics(l.countFont).height();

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

    const int b = std::max(
        1, std::min({room, safe.height() - ph - countHeight - callsHeight - 3 * m, k.ballInCells * l.side}));
    const int top = safe.top() + (safe.height() - (ph + m + countHeight + m + b + m + callsHeight)) / 2;
    l.plate.moveTop(top);
    l.numberInk.translate(0, top);
    l.countBox = QRect(columnLeft, l.plate.bottom() + 1 + m, room, countHeight);
    l.countInk = inkOf(l.countFont, l.countBox, countText);
    l.ball = QRect(centred(b), l.countBox.bottom() + 1 + m, b, b);
    const int callsTop = l.ball.bottom() + 1 + m;
    for (int i = 0; i < lastCallCount; ++i) {
        const int row = i / columns;
        const int inRow = std::min(columns, lastCallCount - row * columns);
        const int left = centred(inRow * ls + (inRow - 1) * m);
        l.lastCalls[std::size_t(i)] = QRect(left + (i % columns) * (ls + m), callsTop + row * (ls + m), ls, ls);
    }

    const int spread = 2 + l.plateStroke; // antialiasing, and the rounding of the centring
    l.number = l.numberInk.adjusted(-spread, -spread, spread, spread) & l.plate;
    l.count = l.countInk.adjusted(-2, -2, 2, 2) & l.countBox.adjusted(-2, 0, 2, 0);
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
