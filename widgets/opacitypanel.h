// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPACITYPANEL_H
#define OPACITYPANEL_H

#include <QEvent>
#include <QWidget>

class QFocusEvent;

// A plain panel drawn at a given opacity. Its opacity multiplies into that of
// everything drawn inside it (see absoluteOpacity()), so each child is drawn
// on its own at the combined opacity and only what changes is repainted.
class OpacityPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit OpacityPanel(QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    // The opacity `widget` is drawn at: the product of the opacities of the
    // panels it lies in, itself included.
    static qreal absoluteOpacity(const QWidget *widget);

    // Sent to every widget inside the panel once its opacity has changed,
    // before anything is repainted.
    static QEvent::Type opacityChangeEvent();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qreal m_opacity = 1.0;
};

#endif
