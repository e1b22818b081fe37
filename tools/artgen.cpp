// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every picture the program embeds: the 90 balls, the blank cell,
// the background illustration and the application icon. The background and
// the icon are also stored as their PNGs' very pixels (.argb, beside them),
// which the program shows without decoding anything.
// Usage: artgen <output folder>   (run on any platform, e.g. -platform offscreen)

#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>

#include "ballart.h"

namespace {

using BallArt::drawBall;
using BallArt::rowColour;

QFont boldFont(qreal pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qRound(pixelSize));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QImage background()
{
    QImage img(410, 439, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Soft confetti of small balls around the card.
    QRandomGenerator rng(20261215);
    struct Spot { QPointF c; qreal r; int row; };
    const std::array<Spot, 14> spots = {{
        {{30, 40}, 22, 3}, {{382, 34}, 20, 1}, {{22, 210}, 16, 2}, {{392, 180}, 18, 6},
        {{34, 400}, 24, 5}, {{380, 404}, 23, 0}, {{205, 420}, 15, 4}, {{112, 18}, 12, 7},
        {{300, 16}, 12, 8}, {{392, 300}, 14, 0}, {{18, 310}, 13, 6}, {{110, 424}, 12, 2},
        {{300, 426}, 13, 3}, {{206, 14}, 10, 5},
    }};
    for (const Spot &s : spots)
        drawBall(p, s.c, s.r, rowColour(s.row * 10 + 1),
                 QString::number(s.row * 10 + 1 + int(rng.bounded(10))));

    // The card.
    const QRectF card(58, 30, 294, 372);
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
    p.setFont(boldFont(50));
    const QString word = QStringLiteral("BINGO");
    const qreal cellW = 50, gap = 6, gridX = card.left() + (card.width() - (5 * cellW + 4 * gap)) / 2;
    for (int i = 0; i < 5; ++i)
        p.drawText(QRectF(gridX + i * (cellW + gap), card.top() + 8, cellW, 60),
                   Qt::AlignCenter, word.mid(i, 1));

    const qreal gridY = card.top() + 74;
    p.setFont(boldFont(22));
    for (int col = 0; col < 5; ++col) {
        std::array<int, 5> used{};
        for (int row = 0; row < 5; ++row) {
            const QRectF sq(gridX + col * (cellW + gap), gridY + row * (cellW + gap), cellW, cellW);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRoundedRect(sq, 6, 6);
            if (col == 2 && row == 2) {
                drawBall(p, sq.center(), 19, rowColour(61), QString());
                continue;
            }
            int v;
            do {
                v = col * 18 + 1 + int(rng.bounded(18));
            } while (std::find(used.begin(), used.end(), v) != used.end());
            used[row] = v;
            p.setPen(QColor(0x8E, 0x05, 0x19));
            p.drawText(sq, Qt::AlignCenter, QString::number(v));
        }
    }
    return img;
}

QImage icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const qreal r = size * 0.47;
    drawBall(p, QPointF(size / 2.0, size / 2.0), r, QColor(0xB8, 0x0C, 0x1E),
             size >= 24 ? QStringLiteral("90") : QString(), 0.6);
    if (size < 24) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(size / 2.0, size / 2.0), r * 0.45, r * 0.45);
    }
    return img;
}

QByteArray png(const QImage &img)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return data;
}

// A picture as it stands in memory to be drawn: a header of three 32-bit
// little-endian words (width, height, and 1 if every pixel is opaque, else 0),
// then each row of 32-bit premultiplied ARGB pixels in little-endian order, as
// QImage::Format_ARGB32_Premultiplied holds them on x86 and ARM (and
// Format_RGB32, for an opaque picture). widgets/storedpixels.cpp reads it.
QByteArray storedPixels(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bool opaque = true;
    for (int y = 0; y < pixels.height() && opaque; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        opaque = std::all_of(line, line + pixels.width(), [](QRgb p) { return qAlpha(p) == 255; });
    }
    QByteArray data(12 + 4 * qsizetype(pixels.width()) * pixels.height(), Qt::Uninitialized);
    char *at = data.data();
    const auto word = [&at](quint32 v) {
        qToLittleEndian(v, at);
        at += 4;
    };
    word(quint32(pixels.width()));
    word(quint32(pixels.height()));
    word(opaque ? 1 : 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        std::for_each(line, line + pixels.width(), word);
    }
    return data;
}

bool write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[argc - 1]));
    if (!out.mkpath(QStringLiteral("balls")) || !out.mkpath(QStringLiteral("icons")))
        return 1;

    bool ok = true;
    for (int n = 1; n <= 90; ++n)
        ok &= write(out.filePath(QStringLiteral("balls/ball%1.png").arg(n)), png(BallArt::ballPicture(n)));
    ok &= write(out.filePath(QStringLiteral("cell.png")), png(BallArt::blankCell()));
    // The pictures shown at start-up, as PNG and as the pixels read back from it.
    const auto stored = [&out](const QString &name, const QImage &picture) {
        const QByteArray encoded = png(picture);
        return write(out.filePath(name + QStringLiteral(".png")), encoded)
            && write(out.filePath(name + QStringLiteral(".argb")), storedPixels(QImage::fromData(encoded, "PNG")));
    };
    ok &= stored(QStringLiteral("background"), background());
    const std::array<int, 6> sizes = {16, 24, 32, 48, 128, 256};
    for (int s : sizes)
        ok &= stored(QStringLiteral("icons/tavorin-%1").arg(s), icon(s));
    return ok ? 0 : 1;
}
