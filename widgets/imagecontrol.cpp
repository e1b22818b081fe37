#include "imagecontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A picture reads as a graphic; one that reacts to clicks reads as a button
// that a screen reader can press.
class ImageControlAccessible : public QAccessibleWidget
{
public:
    explicit ImageControlAccessible(ImageControl *control)
        : QAccessibleWidget(control, QAccessible::Graphic)
    {
    }

    QAccessible::Role role() const override { return clickable() ? QAccessible::Button : QAccessible::Graphic; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (clickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && clickable())
            control()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    ImageControl *control() const { return static_cast<ImageControl *>(object()); }
    bool clickable() const { return control()->isClickable(); }
};

QAccessibleInterface *imageControlAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ImageControl") && object && object->isWidgetType())
        return new ImageControlAccessible(static_cast<ImageControl *>(object));
    return nullptr;
}

} // namespace

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
    static const bool registered = (QAccessible::installFactory(imageControlAccessible), true);
    Q_UNUSED(registered);
}

bool ImageControl::isClickable() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ImageControl::clicked));
}

void ImageControl::click()
{
    if (isVisible() && isEnabled())
        emit clicked();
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
    const bool released = m_pressed && event->button() == Qt::LeftButton
                          && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (released)
        click();
}
