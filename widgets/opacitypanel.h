// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OPACITYPANEL_H
#define OPACITYPANEL_H

#include <QEvent>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

class QFocusEvent;

// A plain panel drawn at a given opacity, which multiplies into that of
// everything drawn inside it (see absoluteOpacity()).
//
// Below full opacity the panel draws its children as one layer: each is
// painted at full opacity into a picture of the panel's size, and that picture
// is drawn at the panel's opacity. A child is painted again only when it
// changes, and whatever leaves part of the panel uncovered costs one copy of
// the layer, however many children lie there. The children then get no paint
// events from the window: they ask for a repaint through updateWidget(). They
// are meant to have no children of their own.
class OpacityPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit OpacityPanel(QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    // The opacity `widget` is seen at: the product of the opacities of the
    // panels it lies in, itself included.
    static qreal absoluteOpacity(const QWidget *widget);
    // The opacity `widget` paints itself at: as above, but only up to a panel
    // that takes it into its layer and applies its own opacity there.
    static qreal paintOpacity(const QWidget *widget);
    // Repaints `widget`: within the layer it is drawn in, if it is in one.
    static void updateWidget(QWidget *widget);

    // Sent to every widget inside the panel once its opacity has changed,
    // before anything is repainted.
    static QEvent::Type opacityChangeEvent();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool layered() const { return m_opacity < 1.0; }
    void take(QWidget *child, bool intoLayer);
    void invalidate(const QRect &area);
    void paintLayer();

    qreal m_opacity = 1.0;
    QPixmap m_layer;
    QRegion m_stale; // what the layer no longer shows as it is
};

#endif
