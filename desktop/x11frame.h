// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef X11FRAME_H
#define X11FRAME_H

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QtGlobal>

#include <optional>

class QByteArray;
class QWindow;

// The frame that an X11 window manager which does not publish
// _NET_FRAME_EXTENTS puts around a top-level window. Qt works such a frame out
// from the size the program last asked for, and keeps that figure until the
// window itself is configured again; when the window manager resizes its
// frame later than the window (Xwayland's managers under load do), the figure
// is too large and stays so. Here the frame is measured on the server when the
// manager has just made it or changed it, so that a window resized since, and
// its frame not yet, does not count; changed() tells whenever it moves, is
// resized or is replaced. Such a manager may also move the frame without
// telling its client (weston's does, when it puts a new window on a screen
// of its choice): the window then tells itself, so that Qt knows its place
// and its screen.
class X11Frame : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // `window` has its native window already.
    explicit X11Frame(QWindow *window);
    ~X11Frame() override;

    // Whether the window is on X11 at all.
    static bool applies(const QWindow *window);
    // Whether the window manager publishes _NET_WORKAREA, what its panels
    // leave of the screen.
    static bool workAreaPublished();

    // The frame's thickness on each side, in the window's own pixels (0 while
    // the window is not framed yet); nothing under a window manager that
    // publishes the extents, where Qt's own figure holds.
    std::optional<QMargins> margins() const;

    // The client area's corner on the root window, in device pixels, as the
    // server has it; nothing when the server does not answer.
    std::optional<QPoint> devicePlace() const;
    // Asks for the client area's corner at `place`, in device pixels: a
    // place that the window's own pixels may not reach at a scale of 2 or
    // more (an odd device row is half a pixel of the window's own).
    void moveToDevicePlace(QPoint place);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void changed();

private:
    enum class Measure { Whole, AfterChange };
    void findFrame();
    void measure(Measure what);
    void tellPlace();

    QWindow *m_window;
    quint32 m_client = 0;
    quint32 m_frame = 0; // 0 while unframed
    quint32 m_root = 0;  // the root window of the client's screen
    QMargins m_device;   // the frame as last measured, in device pixels
    QSize m_frameSize;   // the frame's outer size then
    bool m_measured = false;
    bool m_measuresFrame = false; // the window manager publishes no extents: the frame is measured here
    QPoint m_told{-1, -1};     // where the client last told itself it is, on the root
};

#endif
