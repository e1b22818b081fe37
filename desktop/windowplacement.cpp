// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplacement.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPoint>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <optional>
#include <utility>

#include "devicepixels.h"

#ifdef TAVORIN_HAVE_XCB
#include "x11frame.h"
#endif

namespace {

// A window manager busy taking the window in may misplace the first moves;
// past this many, the window stays where it was put.
constexpr int centringTriesMax = 10;

bool platformIs(const char *name)
{
    return QGuiApplication::platformName().startsWith(QLatin1String(name));
}

// Whether the platform says what the desktop's panels take. On Wayland, Qt
// is not told (it reports the whole screen); on X11, the window manager may
// or may not publish _NET_WORKAREA.
bool workAreaKnown()
{
    if (platformIs("wayland"))
        return false;
#ifdef TAVORIN_HAVE_XCB
    if (platformIs("xcb"))
        return X11Frame::workAreaPublished();
#endif
    return true;
}

// Wayland leaves a window's place to the compositor.
bool placesItself()
{
    return !platformIs("wayland");
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window, QScrollArea *content)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_designSize(window->size())
{
    QWindow *handle = window->windowHandle();
    connect(handle, &QWindow::screenChanged, this, [this](QScreen *screen) {
        followScreen(screen);
        fit();
    });
    connect(m_content->verticalScrollBar(), &QScrollBar::rangeChanged, this, &WindowPlacement::centreContent);
    handle->installEventFilter(this);
#ifdef TAVORIN_HAVE_XCB
    if (X11Frame::applies(handle)) {
        m_x11Frame = new X11Frame(handle);
        connect(m_x11Frame, &X11Frame::changed, this, &WindowPlacement::frameMayHaveChanged);
    }
#endif
    followScreen(window->screen());
    // Centred frame and all, where the platform knows the frame before the
    // window is shown (Windows does; on X11 it comes once the window manager
    // has taken the window in, and the window is fitted again then).
    fit(true);
}

void WindowPlacement::followVisibility(QWidget *child)
{
    child->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window->windowHandle()) {
        // On X11 the frame is known only once the window manager has taken
        // the window in, which it tells with no event of the widget's own.
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose)
            frameMayHaveChanged();
    } else if (type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        fit();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::frameMayHaveChanged()
{
    QWindow *handle = m_window->windowHandle();
    if (!handle)
        return;
    const QMargins frame = frameMargins();
    if (frame != m_fittedFrame) {
        // The first frame it is given: centred again with it.
        if (m_fittedFrame.isNull()) {
            m_state = State::Centring;
            m_centringTries = 0;
        }
        queueFit(m_state == State::Centring);
    } else if (m_state == State::Centring && handle->isExposed()) {
        // Taken in and shown, framed or not: some window managers draw no
        // frame at all.
        if (m_window->geometry() == m_centred || !placesItself() || m_centringTries >= centringTriesMax)
            m_state = State::Placed;
        else
            queueFit(true);
    }
}

QMargins WindowPlacement::frameMargins() const
{
#ifdef TAVORIN_HAVE_XCB
    if (m_x11Frame) {
        if (const std::optional<QMargins> frame = m_x11Frame->margins())
            return *frame;
    }
#endif
    QWindow *handle = m_window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void WindowPlacement::queueFit(bool centre)
{
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(this, [this, centre] {
        m_fitQueued = false;
        fit(centre);
    }, Qt::QueuedConnection);
}

void WindowPlacement::followScreen(QScreen *screen)
{
    for (const QMetaObject::Connection &c : std::as_const(m_screenWatch))
        disconnect(c);
    m_screenWatch.clear();
    if (!screen)
        return;
    const auto refit = [this] { fit(); };
    m_screenWatch = {connect(screen, &QScreen::availableGeometryChanged, this, refit),
                     connect(screen, &QScreen::geometryChanged, this, refit),
                     connect(screen, &QScreen::logicalDotsPerInchChanged, this, refit),
                     connect(screen, &QScreen::physicalDotsPerInchChanged, this, refit)};
}

QRect WindowPlacement::freeArea(const QScreen *screen)
{
    QRect area = screen->availableGeometry();
    if (area == screen->geometry() && !workAreaKnown())
        area.setTop(area.top() + unknownPanelHeight);
    return area;
}

void WindowPlacement::standAside(bool aside)
{
    m_aside = aside;
    if (!aside)
        fit();
}

void WindowPlacement::fit(bool centre)
{
    if (m_aside)
        return;
    centre = centre || m_state == State::Centring;
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const QRect area = freeArea(screen);
    const QMargins given = frameMargins();
    m_fittedFrame = given;
    // At a fractional scale the frame's thickness in device pixels is rounded
    // to whole units either way: one more keeps it inside all the same.
    const qreal ratio = screen->devicePixelRatio();
    const QMargins frame = given + (DevicePixels::whole(ratio) ? 0 : 1);

    QLayout *layout = m_window->layout();
    layout->invalidate();
    const QSize least = layout->minimumSize(); // the bands, and the ball between them
    const QSize client = m_designSize.boundedTo(area.size().shrunkBy(frame)).expandedTo(least);

    // The frame as the window's own margins give it: QWidget's idea of it
    // can lag behind a change of screen.
    QRect outer(m_window->geometry().topLeft() - QPoint(frame.left(), frame.top()), client.grownBy(frame));
    if (centre)
        outer.moveCenter(area.center());
    // Left and top last: a window too large for the area keeps its title bar.
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    const QRect placed = outer.marginsRemoved(frame);
    if (m_window->minimumSize() != client || m_window->maximumSize() != client)
        m_window->setFixedSize(client);
    if (placed != m_window->geometry() || !m_window->testAttribute(Qt::WA_Moved))
        m_window->setGeometry(placed);
    if (centre) {
        m_centred = placed;
        ++m_centringTries;
    }
}

void WindowPlacement::centreContent(int minimum, int maximum)
{
    // Where the content area is shorter than its picture, its middle (the
    // board) is what stays in view.
    m_content->verticalScrollBar()->setValue((minimum + maximum) / 2);
}

void WindowPlacement::choosePlatform()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                         || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
#endif
}
