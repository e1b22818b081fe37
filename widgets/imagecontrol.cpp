#include "imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
}

void ImageControl::setPixmap(const QPixmap &pixmap)
{
    if (pixmap.cacheKey() == m_pixmap.cacheKey())
        return;
    m_pixmap = pixmap;
    update();
}

void ImageControl::assign(const ImageControl &source)
{
    setPixmap(source.m_pixmap);
    setAccessibleName(source.accessibleName());
}

QSize ImageControl::sizeHint() const
{
    return m_pixmap.isNull() ? QSize(40, 40) : m_pixmap.deviceIndependentSize().toSize();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    const QSizeF source = m_pixmap.deviceIndependentSize();
    const QSizeF fitted = source.scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                        fitted.width(), fitted.height());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click && isVisible())
        emit clicked();
}
