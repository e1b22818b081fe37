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
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>

#include "art/ballart.h"

namespace {

using BallArt::drawBall;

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
    ok &= stored(QStringLiteral("background"), BallArt::background());
    // The window's icon sizes; the largest, for the icon theme and the
    // Windows icon file, only as PNG.
    const std::array<int, 5> sizes = {16, 24, 32, 48, 128};
    for (int s : sizes)
        ok &= stored(QStringLiteral("icons/tavorin-%1").arg(s), icon(s));
    ok &= write(out.filePath(QStringLiteral("icons/tavorin-256.png")), png(icon(256)));
    return ok ? 0 : 1;
}
