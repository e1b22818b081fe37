// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagecontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include "accessibleshortcut.h"
#include "opacitypanel.h"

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

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction() && clickable())
            return AccessibleShortcut::of(control());
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Accelerator && clickable())
            return AccessibleShortcut::of(control()).value(0);
        return QAccessibleWidget::text(t);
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

QPixmap ImageControl::pixmap() const
{
    if (!m_source.isNull()) {
        m_pixmap = QPixmap(m_source);
        m_source = QString();
    }
    return m_pixmap;
}

void ImageControl::setPixmap(const QPixmap &pixmap)
{
    if (m_source.isNull() && pixmap.cacheKey() == m_pixmap.cacheKey())
        return;
    m_source = QString();
    m_pixmap = pixmap;
    update();
}

void ImageControl::setSource(const QString &fileName)
{
    m_source = fileName;
    m_pixmap = QPixmap();
    update();
}

void ImageControl::assign(const ImageControl &source)
{
    setPixmap(source.pixmap());
    // Every name change is an event a screen reader has to read through.
    if (accessibleName() != source.accessibleName())
        setAccessibleName(source.accessibleName());
}

QSize ImageControl::sizeHint() const
{
    const QPixmap picture = pixmap();
    return picture.isNull() ? QSize(40, 40) : picture.deviceIndependentSize().toSize();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    const QPixmap picture = pixmap();
    if (picture.isNull())
        return;
    const QSizeF fitted = picture.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio);
    const QPointF topLeft((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    QPainter p(this);
    p.setOpacity(OpacityPanel::absoluteOpacity(this));
    p.setRenderHint(QPainter::SmoothPixmapTransform); // for high-density screens
    if (fitted == picture.deviceIndependentSize()) {
        p.drawPixmap(topLeft, picture);
        return;
    }
    // Scaled once per picture and size, not on every paint.
    const qreal dpr = devicePixelRatioF();
    const QSize device = (fitted * dpr).toSize();
    if (m_scaledKey != picture.cacheKey() || m_scaled.size() != device) {
        m_scaled = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(dpr);
        m_scaledKey = picture.cacheKey();
    }
    p.drawPixmap(topLeft, m_scaled);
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
