// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every picture the program embeds: the 90 balls, the blank cell,
// the background illustration and the application icon.
// Usage: artgen <output folder>   (run on any platform, e.g. -platform offscreen)

#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdio>

#include "ballart.h"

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
    ok &= write(out.filePath(QStringLiteral("background.png")), png(BallArt::background()));
    const std::array<int, 6> sizes = {16, 24, 32, 48, 128, 256};
    for (int s : sizes)
        ok &= write(out.filePath(QStringLiteral("icons/tavorin-%1.png").arg(s)), png(icon(s)));
    return ok ? 0 : 1;
}
