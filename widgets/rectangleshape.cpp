// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/rectangleshape.h"

#include <QPainter>
#include <QPen>
#include <QPointF>

#include "widgets/designscale.h"
#include "widgets/devicepixels.h"

#include <algorithm>

RectangleShape::RectangleShape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RectangleShape::setFillColor(const QColor &color)
{
    m_fill = color;
    m_picture = QPixmap();
    update();
}

void RectangleShape::setStrokeColor(const QColor &color)
{
    m_stroke = color;
    m_picture = QPixmap();
    update();
}

void RectangleShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal radius = cornerRadius();
    const qreal line = outlineWidth();
    if (radius <= 0 && line == 1) {
        // The outline runs along the pixel centres of the outermost row and column.
        const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillRect(rect(), m_fill);
        p.setPen(QPen(m_stroke, 1));
        p.drawRect(outline);
        return;
    }
    if (radius <= 0) {
        const QRectF r(rect());
        p.fillRect(r, m_stroke);
        p.fillRect(r.adjusted(line, line, -line, -line), m_fill);
        return;
    }
    const std::optional<QColor> ground = solidGround();
    const qreal dpr = devicePixelRatioF();
    const QPointF at = QPointF(mapTo(window(), QPoint())) * dpr;
    if (!ground || !DevicePixels::whole(at.x()) || !DevicePixels::whole(at.y())) {
        drawRounded(p, radius, line);
        return;
    }
    // Over a known plain colour, on whole device pixels, the shape drawn once
    // into a picture filled with that colour is, pixel for pixel, what drawing
    // it on the window gives: it is copied from then on.
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (m_picture.size() != device || m_picture.devicePixelRatio() != dpr || m_pictureGround != *ground
        || m_pictureOutline != line) {
        m_picture = QPixmap(device);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(*ground);
        QPainter picture(&m_picture);
        drawRounded(picture, radius, line);
        m_pictureGround = *ground;
        m_pictureOutline = line;
    }
    p.drawPixmap(0, 0, m_picture);
}

void RectangleShape::drawRounded(QPainter &p, qreal radius, qreal line) const
{
    const qreal half = line / 2;
    const QRectF outline = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_stroke, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(m_fill);
    const qreal r = std::max<qreal>(0, radius - half);
    p.drawRoundedRect(outline, r, r);
}

qreal RectangleShape::outlineWidth() const
{
    const qreal k = DesignScale::of(this);
    if (k == 1.0)
        return 1;
    const qreal dpr = devicePixelRatioF();
    return std::max<qreal>(1, qRound(k * dpr)) / dpr;
}

std::optional<QColor> RectangleShape::solidGround() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return std::nullopt;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(this) - 1; i >= 0; --i) {
        const auto *below = qobject_cast<const QWidget *>(siblings.at(i));
        if (!below || below->isHidden() || below->isWindow() || !below->geometry().intersects(geometry()))
            continue;
        // The first one down must be a square rectangle whose opaque fill,
        // away from its outline, covers this one whole.
        const auto *shape = qobject_cast<const RectangleShape *>(below);
        if (shape && shape->cornerRadius() <= 0 && shape->m_fill.alpha() == 255
            && shape->geometry().adjusted(2, 2, -2, -2).contains(geometry()))
            return shape->m_fill;
        return std::nullopt;
    }
    return std::nullopt;
}

qreal RoundRectShape::cornerRadius() const
{
    return std::min(width(), height()) / 2.0;
}
