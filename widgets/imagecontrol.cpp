// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/imagecontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>

#include <cmath>

#include "widgets/accessibleshortcut.h"
#include "widgets/designscale.h"
#include "widgets/devicepixels.h"
#include "widgets/drawnaside.h"
#include "widgets/opacitypanel.h"
#include "widgets/storedpixels.h"

namespace {

// A picture reads as a graphic; one that reacts to clicks reads as a button
// that a screen reader can press.
class ImageControlAccessible : public AccessibleShortcut::PressableInterface
{
public:
    explicit ImageControlAccessible(ImageControl *control)
        : PressableInterface(control, QAccessible::Graphic)
    {
    }

    QAccessible::Role role() const override { return pressable() ? QAccessible::Button : QAccessible::Graphic; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Accelerator && pressable())
            return AccessibleShortcut::keyBindings(control()).value(0);
        return QAccessibleWidget::text(t);
    }

private:
    ImageControl *control() const { return static_cast<ImageControl *>(object()); }
    bool pressable() const override { return control()->isClickable(); }
    void press() override { control()->click(); }
};

// Qt asks the factory for a class name at a time, from the object's own class up through its
// bases, so subclasses of ImageControl get this interface too. Null leaves the choice to other
// factories.
QAccessibleInterface *imageControlAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ImageControl") && object && object->isWidgetType())
        return new ImageControlAccessible(static_cast<ImageControl *>(object));
    return nullptr;
}

ImageControl::Redraw redrawer = nullptr;

// The files pictures were decoded from, by the picture's cache key, which
// its copies share.
QHash<qint64, QString> &origins()
{
    static QHash<qint64, QString> files;
    return files;
}

// The file a picture was decoded from, whichever control holds it now;
// empty for any other picture.
QString originOf(const QPixmap &picture)
{
    return origins().value(picture.cacheKey());
}

// The key of a picture at `device` pixels in QPixmapCache: `source` is the
// file it is drawn again from, or the number of the picture it is scaled
// from (a file's name never starts with a digit).
QString scaledKey(const QString &source, QSize device)
{
    return QStringLiteral("ImageControl:%1@%2x%3").arg(source).arg(device.width()).arg(device.height());
}

// The pictures being drawn on other threads, by their key.
QHash<QString, QFuture<QImage>> &prepared()
{
    static QHash<QString, QFuture<QImage>> pictures;
    return pictures;
}

// The picture prepared under `key`, once drawn; a null image where none was.
QImage takePrepared(const QString &key)
{
    QFuture<QImage> picture = prepared().take(key);
    return picture.isValid() ? picture.takeResult() : QImage();
}

} // namespace

void ImageControl::installAccessibility()
{
    static const bool installed = (QAccessible::installFactory(imageControlAccessible), true);
    Q_UNUSED(installed);
}

// One function serves all controls. It may run on a pool thread for prepareAt() while a paint
// calls it on the GUI thread, so it must cope with both at once.
void ImageControl::setRedraw(Redraw redraw)
{
    redrawer = redraw;
}

// A 100x50 picture in a 300x300 box is fitted to 300x150; at a ratio of 1.5 that makes 450x225
// device pixels.
QSize ImageControl::deviceSizeAt(const QPixmap &picture, QSize size, qreal dpr) const
{
    const QSizeF fitted = picture.deviceIndependentSize().scaled(size, Qt::KeepAspectRatio);
    return QSize(qRound(fitted.width() * dpr), qRound(fitted.height() * dpr));
}

void ImageControl::prepareAt(QSize size, qreal dpr) const
{
    const QPixmap picture = pixmap();
    if (!redrawer || picture.isNull() || size.isEmpty())
        return;
    const QString file = originOf(picture);
    const QSize device = deviceSizeAt(picture, size, dpr);
    if (file.isEmpty() || device == picture.deviceIndependentSize().toSize() * dpr)
        return;
    const QString key = scaledKey(file, device);
    QPixmap cached;
    if (prepared().contains(key) || QPixmapCache::find(key, &cached))
        return;
    prepared().insert(key, drawnAside([redraw = redrawer, file, device] { return redraw(file, device); }));
}

void ImageControl::dropPrepared()
{
    for (QFuture<QImage> &picture : prepared())
        picture.waitForFinished(); // not freed while being drawn
    prepared().clear();
}

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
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

// Decoding is put off until here, hence the mutable members. The file name is cleared whether or
// not loading worked: a file that fails is not tried again, and source() is empty afterwards.
QPixmap ImageControl::pixmap() const
{
    if (!m_source.isNull()) {
        m_pixmap = m_source.endsWith(QLatin1String(".argb")) ? StoredPixels::load(m_source) : QPixmap(m_source);
        // Recorded under the key of the decoded picture, so copies handed to other controls lead
        // back to the file. A copy that is altered gets a new key and has no origin.
        if (!m_pixmap.isNull())
            origins().insert(m_pixmap.cacheKey(), m_source);
        m_source = QString();
    }
    return m_pixmap;
}

void ImageControl::setPixmap(const QPixmap &pixmap)
{
    // The same picture again needs no paint, but is told all the same.
    if (!m_source.isNull() || pixmap.cacheKey() != m_pixmap.cacheKey()) {
        m_source = QString();
        m_pixmap = pixmap;
        updateOpaque();
        OpacityPanel::updateWidget(this);
    }
    emit changed();
}

void ImageControl::setSource(const QString &fileName)
{
    m_source = fileName;
    m_pixmap = QPixmap();
    updateOpaque();
    OpacityPanel::updateWidget(this);
    emit changed();
}

void ImageControl::updateOpaque()
{
    // A picture without transparency that fills the whole control, drawn at
    // full opacity on whole device pixels, hides whatever lies beneath: that
    // need not be painted. A picture not decoded yet counts as transparent.
    bool opaque = false;
    if (m_source.isNull() && !m_pixmap.isNull() && !m_pixmap.hasAlphaChannel()) {
        const QSizeF fitted = m_pixmap.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio);
        const qreal dpr = devicePixelRatioF();
        opaque = fitted == QSizeF(size()) && DevicePixels::whole(dpr)
                 && OpacityPanel::absoluteOpacity(this) == 1.0;
    }
    if (opaque != testAttribute(Qt::WA_OpaquePaintEvent))
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

bool ImageControl::event(QEvent *event)
{
    if (event->type() == OpacityPanel::opacityChangeEvent()) {
        updateOpaque(); // an opaque picture is no longer so below full opacity
        // This only sets the attribute; the panel that sent the event asks for the repaint itself.
        return true;
    }
    return QWidget::event(event);
}

void ImageControl::resizeEvent(QResizeEvent *)
{
    updateOpaque();
}

void ImageControl::assign(const ImageControl &source)
{
    // Asking for the source's picture decodes it there first if need be, so both controls share
    // one decoded image.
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
    const bool decoding = !m_source.isNull();
    const QPixmap picture = pixmap();
    followOpacity(decoding);
    if (picture.isNull())
        return;
    const QSizeF fitted = picture.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio);
    QPainter p(this);
    p.setOpacity(OpacityPanel::paintOpacity(this));
    p.setRenderHint(QPainter::SmoothPixmapTransform); // for high-density screens
    const QPointF topLeft((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    if (fitted == picture.deviceIndependentSize()) {
        p.drawPixmap(topLeft, picture);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize device = deviceSizeAt(picture, size(), dpr);
    updateScaled(picture, device, dpr);
    if (m_redrawn) {
        // On whole device pixels: drawn as drawn, not blended.
        const QPointF at(std::floor((width() * dpr - device.width()) / 2) / dpr,
                         std::floor((height() * dpr - device.height()) / 2) / dpr);
        p.drawPixmap(at, m_scaled);
    } else {
        p.drawPixmap(topLeft, m_scaled);
    }
}

void ImageControl::followOpacity(bool decoded)
{
    if (decoded) {
        updateOpaque(); // for the next paints
    } else if (testAttribute(Qt::WA_OpaquePaintEvent) && !DevicePixels::whole(devicePixelRatioF())) {
        // Moved to a screen at a fractional scale: the edges blend now, so
        // what lies beneath is painted again.
        updateOpaque();
        if (parentWidget())
            parentWidget()->update(geometry());
    }
}

// Once per picture and size in the whole program, not on every paint: the
// ball pop-up shows each of the 90 pictures once a game. Drawn again from
// its file in a window that draws its design larger, else scaled.
void ImageControl::updateScaled(const QPixmap &picture, QSize device, qreal dpr)
{
    const QString file = redrawer && DesignScale::of(this) != 1.0 ? originOf(picture) : QString();
    const bool redraw = !file.isEmpty();
    if (m_redrawn == redraw && m_scaledKey == picture.cacheKey() && m_scaled.size() == device
        && m_scaled.devicePixelRatio() == dpr)
        return;
    m_scaledKey = picture.cacheKey();
    m_redrawn = false;
    // The ratio is set before the picture goes into the cache: set on a
    // copy of what the cache holds, it would detach it, and every control
    // showing the same picture (the 90 blank cells) would hold a copy of
    // its own.
    if (redraw) {
        const QString key = scaledKey(file, device);
        if (!QPixmapCache::find(key, &m_scaled)) {
            QImage drawn = takePrepared(key);
            if (drawn.isNull())
                drawn = redrawer(file, device);
            m_scaled = QPixmap::fromImage(std::move(drawn));
            m_scaled.setDevicePixelRatio(dpr);
            QPixmapCache::insert(key, m_scaled);
        }
        m_redrawn = !m_scaled.isNull();
    }
    if (!m_redrawn) {
        const QString key = scaledKey(QString::number(picture.cacheKey()), device);
        if (!QPixmapCache::find(key, &m_scaled)) {
            m_scaled = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(dpr);
            QPixmapCache::insert(key, m_scaled);
        }
    }
    // Found at another ratio (the same pixels at another scale, on another
    // screen): this control's copy, alone.
    if (m_scaled.devicePixelRatio() != dpr)
        m_scaled.setDevicePixelRatio(dpr);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    // A press of another button disarms a left press still held.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the control cancels the click.
    const bool released = m_pressed && event->button() == Qt::LeftButton
                          && rect().contains(event->position().toPoint());
    // Cleared before click(), whose listeners may run any code, so that they find the control at
    // rest.
    m_pressed = false;
    event->accept();
    if (released)
        click();
}
