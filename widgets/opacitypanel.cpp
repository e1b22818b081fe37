// SPDX-License-Identifier: GPL-3.0-or-later
#include "opacitypanel.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

OpacityPanel::OpacityPanel(QWidget *parent)
    : QWidget(parent)
{
}

void OpacityPanel::setOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0, opacity, 1);
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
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

void OpacityPanel::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    p.setOpacity(absoluteOpacity(this));
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

// The panel draws nothing that depends on the focus, which it takes when a
// game is over: QWidget's own handlers would repaint all of it.
void OpacityPanel::focusInEvent(QFocusEvent *) {}

void OpacityPanel::focusOutEvent(QFocusEvent *) {}
