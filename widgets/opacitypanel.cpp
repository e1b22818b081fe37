#include "opacitypanel.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

OpacityPanel::OpacityPanel(QWidget *parent)
    : QWidget(parent)
{
}

qreal OpacityPanel::opacity() const
{
    return m_effect ? m_effect->opacity() : 1.0;
}

void OpacityPanel::setOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0, opacity, 1);
    if (opacity >= 1) {
        setGraphicsEffect(nullptr); // deletes the effect
        m_effect = nullptr;
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_effect);
    }
    m_effect->setOpacity(opacity);
}

void OpacityPanel::paintEvent(QPaintEvent *)
{
    // The look comes from the application style sheet.
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}
