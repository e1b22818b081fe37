// SPDX-License-Identifier: GPL-3.0-or-later
// Where the hall view puts each part on a screen of the given size, in its
// pixels, as JSON: for the suites that look at it from outside, so that they
// never work the layout out again.
// Usage: hall-layout <width>x<height>   (on any Qt platform; offscreen works)
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <cstdio>

#include "art/ballart.h"
#include "desktop/gamedisplay.h"
#include "desktop/halllayout.h"
#include "gamewindows.h"

namespace {

QJsonArray box(const QRect &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// The face `font` is drawn in, as a fontconfig pattern: the suites draw the
// digits they read against in it.
QString facePattern(const QFont &font)
{
    const QFontInfo face(font);
    return face.family() + (face.bold() ? QStringLiteral(":bold") : QString());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$"))
                                             .match(argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!size.hasMatch()) {
        std::fprintf(stderr, "usage: hall-layout <width>x<height>\n");
        return 2;
    }
    const GameWindows windows;
    const HallLayout l = HallLayout::of(QSize(size.captured(1).toInt(), size.captured(2).toInt()),
                                        windows.form1()->display()->look().numberFont);
    QJsonArray cells, calls, discs;
    for (int n = 1; n <= 90; ++n)
        cells.append(box(l.cell(n)));
    for (const QRect &place : l.lastCalls) {
        calls.append(box(place));
        // The white disc that carries its number.
        const qreal r = place.width() / 2.0 * HallLayout::proportions.lastCallBall * HallLayout::proportions.lastCallDisc;
        const QPointF c = QRectF(place).center();
        discs.append(box(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect()));
    }
    const QJsonObject out{
        {QStringLiteral("board"), box(l.board)},
        {QStringLiteral("band"), box(l.band)},
        {QStringLiteral("side"), l.side},
        {QStringLiteral("frame"), std::max(1, qRound(qreal(l.side) / BallArt::designSide))},
        {QStringLiteral("cells"), cells},
        {QStringLiteral("cellNumberPixels"), l.cellFont.pixelSize()},
        {QStringLiteral("cellFont"), facePattern(l.cellFont)},
        {QStringLiteral("plate"), box(l.plate)},
        {QStringLiteral("plateStroke"), l.plateStroke},
        {QStringLiteral("plateRadius"), l.plateRadius},
        {QStringLiteral("numberPixels"), l.numberFont.pixelSize()},
        {QStringLiteral("numberFont"), facePattern(l.numberFont)},
        {QStringLiteral("numberInk"), box(l.numberInk)},
        // The count of the balls drawn, centred in its box, in the number's face.
        {QStringLiteral("countBox"), box(l.countBox)},
        {QStringLiteral("countInk"), box(l.countInk)},
        {QStringLiteral("countPixels"), l.countFont.pixelSize()},
        {QStringLiteral("titleSafe"), box(l.titleSafe())},
        {QStringLiteral("ball"), box(l.ball)},
        {QStringLiteral("lastCalls"), calls},
        {QStringLiteral("lastCallDiscs"), discs},
    };
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}
