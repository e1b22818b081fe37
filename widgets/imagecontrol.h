#ifndef IMAGECONTROL_H
#define IMAGECONTROL_H

#include <QPixmap>
#include <QWidget>

// Shows a picture scaled to fit its box, aspect ratio kept, smoothly filtered.
// The picture is held by value: a picture given to the control is its own copy,
// unaffected by whatever later happens to the source.
class ImageControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)

public:
    explicit ImageControl(QWidget *parent = nullptr);

    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

    // Takes over the source's picture together with its accessible name.
    void assign(const ImageControl &source);

    // Whether anything listens to its clicks.
    bool isClickable() const;

    QSize sizeHint() const override;

public slots:
    // Reports a click, exactly as a mouse click does: only while shown and enabled.
    void click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_pixmap;
    bool m_pressed = false;
};

#endif
