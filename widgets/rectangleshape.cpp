// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangleshape.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

RectangleShape::RectangleShape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectangleShape::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void RectangleShape::setStrokeColor(const QColor &color)
{
    m_stroke = color;
    update();
}

void RectangleShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal radius = cornerRadius();
    // The outline runs along the pixel centres of the outermost row and column.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (radius <= 0) {
        p.fillRect(rect(), m_fill);
        p.setPen(QPen(m_stroke, 1));
        p.drawRect(outline);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_stroke, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(m_fill);
    const qreal r = std::max<qreal>(0, radius - 0.5);
    p.drawRoundedRect(outline, r, r);
}

qreal RoundRectShape::cornerRadius() const
{
    return std::min(width(), height()) / 2.0;
}
