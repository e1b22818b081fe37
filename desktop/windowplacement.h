// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QEvent;
class QScreen;
class QScrollArea;
class QWidget;
class X11Frame;
class X11Struts;

// Where a top-level window of fixed size stands on its screen. It has the
// largest client area up to its designed size that the screen's free area
// holds, frame and all. It is centred once, when its window manager has taken
// it in; from then on it stays where it is, or where the user puts it, and
// moves no more than it has to when its screen, the screen's scale or free
// area, its frame, or the height its layout needs change.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // `window` is at its designed size. Without a native window yet, it is
    // given one, made where the window is centred. The middle of `content`,
    // which scrolls when the window is shorter than designed, is what stays
    // in view.
    WindowPlacement(QWidget *window, QScrollArea *content);

    // Fits the window again whenever `child` is shown or hidden: it changes
    // the height the layout needs.
    void followVisibility(QWidget *child);

    // The client size the form designs, the largest the window takes here.
    QSize designSize() const { return m_designSize; }

    // While aside (the window in full screen), the window's size and place
    // are left alone; back, the window is fitted again where it is.
    void standAside(bool aside);

    // The client area's corner in the screen's device pixels, where the
    // platform tells it (X11); nothing elsewhere.
    std::optional<QPoint> devicePlace() const;
    // Puts the client area's corner at `place`, device pixels that the
    // window's own may not reach, where the platform takes it (X11).
    void moveToDevicePlace(QPoint place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State {
        Centring, // not yet where it was centred, with the frame it was given
        Placed,   // there for good; it moves only when it has to
    };

    QRect freeArea(const QScreen *screen) const;
    void fit(bool centre = false);
    void queueFit(bool centre);
    void frameMayHaveChanged();
    QMargins frameMargins() const;
    void followScreen(QScreen *screen);
    void centreContent(int minimum, int maximum);

    QWidget *m_window;
    QScrollArea *m_content;
    QSize m_designSize;
    State m_state = State::Centring;
    QMargins m_fittedFrame; // the frame the last fit was made with
    bool m_framed = false;  // a fit has been made with a frame
    QRect m_centred;        // where the window was last centred
    int m_centringTries = 0;
    bool m_fitQueued = false;
    bool m_aside = false;
    QList<QMetaObject::Connection> m_screenWatch;
    X11Frame *m_x11Frame = nullptr;
    X11Struts *m_x11Struts = nullptr; // where the window manager publishes no work area
};

#endif
