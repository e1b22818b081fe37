// SPDX-License-Identifier: GPL-3.0-or-later
#include "art/ballart.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRectF>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace BallArt {

namespace {

// Mid-tones of the nine rows of ten.
constexpr std::array<QRgb, 9> kRowColours = {
    0xAF09A8, 0x0EA3BF, 0x0C980D, 0xE0B412, 0xCD7213,
    0x060499, 0xAA070A, 0x0A6C75, 0x72053E,
};

// Builds a bold DejaVu Sans at a size in pixels rather than points, so a label keeps its
// proportion to the drawing whatever the screen's dpi. The size is rounded to a whole number.
QFont labelFont(qreal pixelSize)
{
    // Where the system has no such font (Windows), the program brings it.
    static const bool brought = [] {
        // The static initialiser runs this once, on the first call; later calls skip the file
        // lookup and the font registration.
        const QString file = QStringLiteral(":/art/fonts/DejaVuSans-Bold.ttf");
        return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
    }();
    Q_UNUSED(brought);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qRound(pixelSize));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void drawBackground(QPainter &p)
{
    // These hints are left set on the painter, so callers either save and restore around this
    // function or throw the painter away afterwards.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Soft confetti of small balls around the card.
    QRandomGenerator rng(20261215);
    // Centre and radius are in design coordinates (410 x 439); `row` counts from 0, so 3 stands
    // for the balls 31 to 40.
    struct Spot { QPointF c; qreal r; int row; };
    const std::array<Spot, 14> spots = {{
        {{30, 40}, 22, 3}, {{382, 34}, 20, 1}, {{22, 210}, 16, 2}, {{392, 180}, 18, 6},
        {{34, 400}, 24, 5}, {{380, 404}, 23, 0}, {{205, 420}, 15, 4}, {{112, 18}, 12, 7},
        {{300, 16}, 12, 8}, {{392, 300}, 14, 0}, {{18, 310}, 13, 6}, {{110, 424}, 12, 2},
        {{300, 426}, 13, 3}, {{206, 14}, 10, 5},
    }};
    // The seed is fixed, so every drawing gets the same numbers at any size. The card below goes
    // on with the same generator: adding, removing or reordering spots changes the numbers on the
    // card too.
    for (const Spot &s : spots)
        drawBall(p, s.c, s.r, rowColour(s.row * 10 + 1),
                 QString::number(s.row * 10 + 1 + int(rng.bounded(10))));

    // The card.
    const QRectF card(58, 30, 294, 372);
    // Filled before the card, which then hides all but the strip along its right and bottom edges.
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(5, 6), 18, 18);
    p.fillPath(shadow, QColor(0, 0, 0, 50));
    QLinearGradient red(card.topLeft(), card.bottomRight());
    red.setColorAt(0, QColor(0xE0, 0x24, 0x2E));
    red.setColorAt(1, QColor(0x9E, 0x08, 0x18));
    p.setPen(QPen(QColor(0x6E, 0x04, 0x12), 2));
    p.setBrush(red);
    p.drawRoundedRect(card, 18, 18);

    p.setPen(Qt::white);
    p.setFont(labelFont(50));
    const QString word = QStringLiteral("BINGO");
    // Centres the grid in the card: five cells and four gaps take 274, which leaves 10 on either
    // side of 294, so gridX is 68.
    const qreal cellW = 50, gap = 6, gridX = card.left() + (card.width() - (5 * cellW + 4 * gap)) / 2;
    for (int i = 0; i < 5; ++i)
        p.drawText(QRectF(gridX + i * (cellW + gap), card.top() + 8, cellW, 60),
                   Qt::AlignCenter, word.mid(i, 1));

    const qreal gridY = card.top() + 74;
    p.setFont(labelFont(22));
    for (int col = 0; col < 5; ++col) {
        // Numbers already in this column. The zeros of empty places never match, since drawn
        // values start at 1.
        std::array<int, 5> used{};
        for (int row = 0; row < 5; ++row) {
            const QRectF sq(gridX + col * (cellW + gap), gridY + row * (cellW + gap), cellW, cellW);
            // Set again for each square, because the number drawn in the previous one leaves a
            // coloured pen.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(sq, 6, 6);
            if (col == 2 && row == 2) {
                // The middle square holds an unlabelled ball and draws no random number.
                drawBall(p, sq.center(), 19, rowColour(61), QString());
                continue;
            }
            int v;
            do {
                // Each column has its own 18 numbers: 1 to 18 in the first, 73 to 90 in the last.
                // At most four are taken when a new one is sought, so the loop always has a free
                // one to find.
                v = col * 18 + 1 + int(rng.bounded(18));
            } while (std::find(used.begin(), used.end(), v) != used.end());
            used[row] = v;
            p.setPen(QColor(0x8E, 0x05, 0x19));
            p.drawText(sq, Qt::AlignCenter, QString::number(v));
        }
    }
}

} // namespace

QColor mix(const QColor &from, const QColor &to, qreal share)
{
    // The alpha of both colours is dropped: the result is opaque.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}

QColor rowColour(int n)
{
    // Balls 1 to 10 give index 0 and 81 to 90 give index 8; the modulo wraps 91 back to the first
    // colour instead of reading past the array.
    return QColor(kRowColours[std::size_t((n - 1) / 10) % kRowColours.size()]);
}

void drawBall(QPainter &p, QPointF c, qreal r, const QColor &mid, const QString &label,
              qreal discRatio)
{
    // Pen, brush, font and hints all change below; saving them lets callers draw on with their own
    // settings.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The focal point sits up and to the left of the centre, so the light tone falls there and the
    // rim darkens on the far side.
    QRadialGradient body(c, r, c - QPointF(r * 0.38, r * 0.42));
    body.setColorAt(0.0, mix(mid, Qt::white, 0.55));
    body.setColorAt(0.28, mid);
    body.setColorAt(0.78, mid);
    body.setColorAt(1.0, mix(mid, Qt::black, 0.55));
    p.setBrush(body);
    p.drawEllipse(c, r, r);

    QRadialGradient shine(c - QPointF(r * 0.42, r * 0.5), r * 0.42);
    shine.setColorAt(0.0, QColor(255, 255, 255, 200));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(c - QPointF(r * 0.42, r * 0.5), r * 0.42, r * 0.34);

    if (!label.isEmpty()) {
        const qreal d = r * discRatio;
        QRadialGradient disc(c, d, c - QPointF(d * 0.3, d * 0.3));
        disc.setColorAt(0.0, Qt::white);
        disc.setColorAt(0.85, Qt::white);
        disc.setColorAt(1.0, QColor(0xE8, 0xE4, 0xE8));
        p.setBrush(disc);
        p.drawEllipse(c, d, d);

        p.setPen(Qt::black);
        // A single digit has more room than two. At 40 pixels a side d is about 10.2, which gives
        // a font of 13 pixels for one digit and 11 for two.
        const qreal size = label.size() > 1 ? d * 1.12 : d * 1.3;
        p.setFont(labelFont(size));
        const QRectF box(c.x() - d, c.y() - d, 2 * d, 2 * d);
        p.drawText(box, Qt::AlignCenter, label);
    }
    p.restore();
}

QImage ballPicture(int n, int side)
{
    // A new QImage holds undefined pixels; the opaque fill in paintBallPicture covers them all.
    QImage img(side, side, QImage::Format_ARGB32);
    QPainter p(&img);
    paintBallPicture(p, img.rect(), n);
    return img;
}

void paintBallPicture(QPainter &p, const QRect &target, int n)
{
    // Only the width counts, so a target that is not square is painted as a square of that width.
    const int side = target.width();
    p.save();
    p.translate(target.topLeft());
    p.fillRect(0, 0, side, side, QColor(0xFD, 0xF4, 0xF7));
    // Scales design units to pixels: at a side of 80, k is 2, the ball's radius 36.4 and the frame
    // 2 pixels wide.
    const qreal k = qreal(side) / designSide;
    drawBall(p, QPointF(20, 20) * k, 18.2 * k, rowColour(n), QString::number(n));
    // The frame is one design pixel wide, whole device pixels at any size.
    const QColor frame(0x4A, 0x0E, 0x4E);
    const int w = qMax(1, qRound(k));
    p.fillRect(0, 0, side, w, frame);
    p.fillRect(0, side - w, side, w, frame);
    p.fillRect(0, 0, w, side, frame);
    p.fillRect(side - w, 0, w, side, frame);
    p.restore();
}

QImage blankCell(int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    // Needed because the inside and the corners are never painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    const int w = qMax(1, qRound(qreal(side) / designSide));
    const QColor purple(cellFrame);
    // The corners stay open, as in the stored picture.
    p.fillRect(w, 0, side - 2 * w, w, purple);
    p.fillRect(w, side - w, side - 2 * w, w, purple);
    p.fillRect(0, w, w, side - 2 * w, purple);
    p.fillRect(side - w, w, w, side - 2 * w, purple);
    return img;
}

QImage background(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Width and height scale separately, so a size of other proportions stretches the drawing.
    if (size != backgroundSize)
        p.scale(qreal(size.width()) / backgroundSize.width(), qreal(size.height()) / backgroundSize.height());
    drawBackground(p);
    return img;
}

void paintBackground(QPainter &p, const QRectF &target)
{
    p.save();
    p.fillRect(target, Qt::white);
    p.translate(target.topLeft());
    p.scale(target.width() / backgroundSize.width(), target.height() / backgroundSize.height());
    // Set after the scaling, since the rectangle is in design coordinates. Intersecting keeps any
    // clip the caller has already set.
    p.setClipRect(QRectF(QPointF(0, 0), QSizeF(backgroundSize)), Qt::IntersectClip);
    drawBackground(p);
    p.restore();
}

QImage drawnAt(const QString &resource, QSize pixels)
{
    if (pixels.isEmpty())
        return QImage();
    // Cells and balls are square, so 60 x 40 gives a picture of 40 x 40; the background takes the
    // full size.
    const int side = std::min(pixels.width(), pixels.height());
    if (resource == QLatin1String(":/art/background.argb") || resource == QLatin1String(":/art/background.png"))
        return background(pixels);
    if (resource == QLatin1String(":/art/cell.png"))
        return blankCell(side);
    // Compiled once. It refuses 0 and leading zeros but lets 91 to 99 through, hence the check on
    // n below.
    static const QRegularExpression ball(QStringLiteral("^:/art/balls/ball([1-9][0-9]?)\\.png$"));
    if (const QRegularExpressionMatch m = ball.match(resource); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n <= 90)
            return ballPicture(n, side);
    }
    return QImage();
}

} // namespace BallArt
