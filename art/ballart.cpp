// SPDX-License-Identifier: GPL-3.0-or-later
#include "ballart.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>
#include <QRectF>

#include <array>

namespace BallArt {

namespace {

// Mid-tones of the nine rows of ten.
constexpr std::array<QRgb, 9> kRowColours = {
    0xAF09A8, 0x0EA3BF, 0x0C980D, 0xE0B412, 0xCD7213,
    0x060499, 0xAA070A, 0x0A6C75, 0x72053E,
};

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QFont labelFont(qreal pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qRound(pixelSize));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace

QColor rowColour(int n)
{
    return QColor(kRowColours[std::size_t((n - 1) / 10) % kRowColours.size()]);
}

void drawBall(QPainter &p, QPointF c, qreal r, const QColor &mid, const QString &label,
              qreal discRatio)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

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
        const qreal size = label.size() > 1 ? d * 1.12 : d * 1.3;
        p.setFont(labelFont(size));
        const QRectF box(c.x() - d, c.y() - d, 2 * d, 2 * d);
        p.drawText(box, Qt::AlignCenter, label);
    }
    p.restore();
}

QImage ballPicture(int n, int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(QColor(0xFD, 0xF4, 0xF7));
    QPainter p(&img);
    const qreal k = qreal(side) / designSide;
    drawBall(p, QPointF(20, 20) * k, 18.2 * k, rowColour(n), QString::number(n));
    // The frame is one design pixel wide, whole device pixels at any size.
    const QColor frame(0x4A, 0x0E, 0x4E);
    const int w = qMax(1, qRound(k));
    p.fillRect(0, 0, side, w, frame);
    p.fillRect(0, side - w, side, w, frame);
    p.fillRect(0, 0, w, side, frame);
    p.fillRect(side - w, 0, w, side, frame);
    return img;
}

QImage blankCell(int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const int w = qMax(1, qRound(qreal(side) / designSide));
    const QColor purple(0x80, 0x00, 0x80);
    // The corners stay open, as in the stored picture.
    p.fillRect(w, 0, side - 2 * w, w, purple);
    p.fillRect(w, side - w, side - 2 * w, w, purple);
    p.fillRect(0, w, w, side - 2 * w, purple);
    p.fillRect(side - w, w, w, side - 2 * w, purple);
    return img;
}

} // namespace BallArt
