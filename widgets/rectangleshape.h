// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef RECTANGLESHAPE_H
#define RECTANGLESHAPE_H

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;

// A filled rectangle with a one-pixel outline: one pixel of the design,
// which a window drawn larger than its design (see DesignScale) widens.
class RectangleShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor)

public:
    explicit RectangleShape(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Corner radius for a given size; zero draws square corners.
    virtual qreal cornerRadius() const { return 0; }

private:
    void drawRounded(QPainter &p, qreal radius, qreal outline) const;
    // The outline's width: a design pixel, on whole device pixels.
    qreal outlineWidth() const;
    // The one colour beneath the whole shape, where the shape below it is a
    // plain rectangle that covers it.
    std::optional<QColor> solidGround() const;

    QColor m_fill = Qt::white;
    QColor m_stroke = Qt::black;
    QPixmap m_picture; // drawn over m_pictureGround
    QColor m_pictureGround;
    qreal m_pictureOutline = 0;
};

// A rectangle whose short sides are half circles: a pill.
class RoundRectShape : public RectangleShape
{
    Q_OBJECT

public:
    using RectangleShape::RectangleShape;

protected:
    qreal cornerRadius() const override;
};

#endif
