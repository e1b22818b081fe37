// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/opacitypanel.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

// Draws a panel and its children at one opacity. Once it drops below 1, setOpacity() hands the
// children to take(), and from then on event() and eventFilter() turn what happens to them into
// areas that invalidate() gathers in m_stale. paintEvent() has paintLayer() redraw just those
// areas of m_layer before it draws the picture over the panel's background.
OpacityPanel::OpacityPanel(QWidget *parent)
    : QWidget(parent)
{
}

void OpacityPanel::setOpacity(qreal opacity)
{
    // Out of range values are clamped: 1.7 becomes 1, which is not layered.
    opacity = qBound<qreal>(0, opacity, 1);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    // Read before m_opacity changes, since layered() is worked out from it.
    const bool wasLayered = layered();
    m_opacity = opacity;
    if (layered() != wasLayered) {
        // A null picture never matches the size of a visible panel, so the next paintLayer()
        // rebuilds all of it.
        m_layer = QPixmap();
        for (QObject *child : children())
            if (child->isWidgetType())
                take(static_cast<QWidget *>(child), layered());
    }
    QEvent changed(opacityChangeEvent());
    for (QWidget *child : findChildren<QWidget *>())
        QCoreApplication::sendEvent(child, &changed);
    update(); // children lie inside the panel's rectangle: they repaint too
}

QEvent::Type OpacityPanel::opacityChangeEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

qreal OpacityPanel::absoluteOpacity(const QWidget *widget)
{
    qreal opacity = 1.0;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *panel = qobject_cast<const OpacityPanel *>(w))
            opacity *= panel->m_opacity;
        if (w->isWindow())
            break;
    }
    return opacity;
}

qreal OpacityPanel::paintOpacity(const QWidget *widget)
{
    qreal opacity = 1.0;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *panel = qobject_cast<const OpacityPanel *>(w)) {
            // With a panel at 0.5 inside one at 0.4, a child of the inner panel gets 1, the inner
            // panel 0.5 and the outer 0.4. The layers multiply these to 0.2, which is what
            // absoluteOpacity() gives for the child.
            if (panel != widget && panel->layered())
                break;
            opacity *= panel->m_opacity;
        }
        if (w->isWindow())
            break;
    }
    return opacity;
}

void OpacityPanel::updateWidget(QWidget *widget)
{
    auto *panel = qobject_cast<OpacityPanel *>(widget->parentWidget());
    if (panel && panel->layered() && !widget->isWindow())
        panel->invalidate(widget->geometry()); // kept while the panel is hidden too
    else
        widget->update();
}

// Keeps a child of the layer out of the window's own painting, which skips a
// widget whose updates are off: the panel paints it into its layer instead.
void OpacityPanel::take(QWidget *child, bool intoLayer)
{
    if (child->isWindow())
        return;
    child->setUpdatesEnabled(!intoLayer);
    if (intoLayer)
        child->installEventFilter(this);
    else
        child->removeEventFilter(this);
}

void OpacityPanel::invalidate(const QRect &area)
{
    // Clipped to the panel, so a child moving about outside it causes no repaint.
    const QRect stale = area & rect();
    if (stale.isEmpty())
        return;
    m_stale += stale;
    update(stale);
}

bool OpacityPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && layered()) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            take(static_cast<QWidget *>(child), true);
    } else if (event->type() == QEvent::ChildRemoved && layered()) {
        // The event does not say where the child lay, so the whole layer counts as stale.
        m_stale = rect();
        update();
    }
    return QWidget::event(event);
}

bool OpacityPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ParentChange && watched->parent() != this && watched->isWidgetType()) {
        // Gone elsewhere, it paints itself again, unless into another layer.
        watched->removeEventFilter(this);
        const auto *panel = qobject_cast<const OpacityPanel *>(watched->parent());
        if (!panel || !panel->layered())
            static_cast<QWidget *>(watched)->setUpdatesEnabled(true);
    } else if (watched->isWidgetType() && watched->parent() == this) {
        auto *child = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            invalidate(child->geometry());
            break;
        case QEvent::Move:
            // Both places go stale: a child 20 wide that moves from x 0 to x 5 leaves the columns
            // 0 to 4 to be cleared.
            invalidate(QRect(static_cast<QMoveEvent *>(event)->oldPos(), child->size()));
            invalidate(child->geometry());
            break;
        case QEvent::Resize:
            invalidate(QRect(child->pos(), static_cast<QResizeEvent *>(event)->oldSize()));
            invalidate(child->geometry());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OpacityPanel::paintLayer()
{
    const qreal dpr = devicePixelRatioF();
    // Rounded to whole device pixels: 101 by 50 at a ratio of 1.5 gives 152 by 75.
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (m_layer.size() != device || m_layer.devicePixelRatio() != dpr) {
        m_layer = QPixmap(device);
        m_layer.setDevicePixelRatio(dpr);
        m_layer.fill(Qt::transparent);
        m_stale = rect();
    } else if (m_stale.isEmpty()) {
        return;
    } else {
        QPainter clear(&m_layer);
        // Source mode replaces the old pixels; under the default mode, filling with a transparent
        // colour would change nothing.
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect &r : m_stale)
            clear.fillRect(r, Qt::transparent);
    }
    // Children are listed in stacking order, the lowest first, so overlapping ones cover each
    // other as they should.
    for (QObject *object : children()) {
        if (!object->isWidgetType())
            continue;
        auto *child = static_cast<QWidget *>(object);
        if (child->isWindow() || child->isHidden() || !m_stale.intersects(child->geometry()))
            continue;
        // The stale part in the child's own coordinates: for a child at (10, 10), 20 by 20, and a
        // stale square of 30 at (15, 15), it is a square of 15 at (5, 5), drawn at (15, 15) in the
        // layer.
        const QRegion area = (m_stale & child->geometry()).translated(-child->pos());
        // render() places the area's top left corner at the offset given.
        child->render(&m_layer, child->pos() + area.boundingRect().topLeft(), area, QWidget::DrawChildren);
    }
    m_stale = QRegion();
}

void OpacityPanel::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    // Holds for the background and for the layer below, whose children were painted without this
    // panel's opacity.
    p.setOpacity(paintOpacity(this));
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    if (layered()) {
        paintLayer();
        p.drawPixmap(0, 0, m_layer);
    }
}

// The panel draws nothing that depends on the focus, which it takes when a
// game is over: QWidget's own handlers would repaint all of it.
void OpacityPanel::focusInEvent(QFocusEvent *) {}

void OpacityPanel::focusOutEvent(QFocusEvent *) {}
