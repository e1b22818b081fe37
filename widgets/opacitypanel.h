#ifndef OPACITYPANEL_H
#define OPACITYPANEL_H

#include <QWidget>

class QGraphicsOpacityEffect;

// A plain panel that draws itself and all of its children at a given opacity.
class OpacityPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit OpacityPanel(QWidget *parent = nullptr);

    qreal opacity() const;
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsOpacityEffect *m_effect = nullptr;
};

#endif
