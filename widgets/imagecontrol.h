// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IMAGECONTROL_H
#define IMAGECONTROL_H

#include <QPixmap>
#include <QString>
#include <QWidget>

class QImage;
class QResizeEvent;

// Shows a picture scaled to fit its box, aspect ratio kept, smoothly filtered.
// The picture is held by value: a picture given to the control is its own copy,
// unaffected by whatever later happens to the source.
//
// A picture named by its file (the `source` property) is decoded the first
// time it is needed, and only once: copies share the decoded image.
//
// In a window that draws its design larger than the form gives it (see
// DesignScale), a picture that came from a file and that can be drawn again
// (see setRedraw()) is drawn again at the screen's pixels, rather than
// enlarged: once per picture and size.
class ImageControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
    Q_PROPERTY(QString source READ source WRITE setSource)

public:
    explicit ImageControl(QWidget *parent = nullptr);

    QPixmap pixmap() const;
    void setPixmap(const QPixmap &pixmap);

    QString source() const { return m_source; }
    void setSource(const QString &fileName);

    // Takes over the source's picture together with its accessible name.
    void assign(const ImageControl &source);

    // Whether anything listens to its clicks.
    bool isClickable() const;

    QSize sizeHint() const override;

    // Installs the accessibility factory that shows a picture as a graphic,
    // and one that reacts to clicks as a button a screen reader can press;
    // once is enough.
    static void installAccessibility();

    // Draws the picture of file `source` at `pixels`; a null image where it
    // cannot.
    using Redraw = QImage (*)(const QString &source, QSize pixels);
    static void setRedraw(Redraw redraw);

    // Starts drawing its picture again, on another thread, as a paint at
    // `size` on a screen of `dpr` will need it; that paint then waits for it
    // rather than drawing it itself. Nothing where the picture would not be
    // drawn again at that size.
    void prepareAt(QSize size, qreal dpr) const;
    // Lets go of the pictures prepared that no paint has taken.
    static void dropPrepared();
    // The picture as this control last drew it at another size than its
    // own; null until it has. Controls drawing the same picture at the same
    // size share it.
    QPixmap scaledPicture() const { return m_scaled; }

public slots:
    // Reports a click, exactly as a mouse click does: only while shown and enabled.
    void click();

signals:
    void clicked();
    // A picture was given to it, the same one again included.
    void changed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateOpaque();
    void followOpacity(bool decoded);
    void updateScaled(const QPixmap &picture, QSize device, qreal dpr);
    QSize deviceSizeAt(const QPixmap &picture, QSize size, qreal dpr) const;

    mutable QPixmap m_pixmap;
    mutable QString m_source; // not decoded yet while set
    QPixmap m_scaled;         // the picture at the size it is drawn, when that differs
    qint64 m_scaledKey = 0;
    bool m_redrawn = false;   // m_scaled is the picture drawn again, not enlarged
    bool m_pressed = false;
};

#endif
