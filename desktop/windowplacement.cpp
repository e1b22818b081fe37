// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/windowplacement.h"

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

#include <optional>
#include <utility>

#include "desktop/windowfit.h"

#ifdef TAVORIN_HAVE_XCB
#include "desktop/x11frame.h"
#include "desktop/x11struts.h"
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
#ifdef TAVORIN_HAVE_XCB
    if (platformIs("xcb") && !X11Frame::workAreaPublished()) {
        m_x11Struts = new X11Struts(this);
        connect(m_x11Struts, &X11Struts::changed, this, [this] { fit(); });
    }
#endif
    // The native window is made where it is centred, frame aside (none is
    // known before it exists). Some window managers take a new window's
    // place from its creation alone and, of the moves asked for later, only
    // the sizes: weston's, for X clients, keeps the frame at the screen's
    // corner, under its panel.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        fit(true);
        window->winId(); // which makes it, as create() would
    }
    QWindow *handle = window->windowHandle();
    connect(handle, &QWindow::screenChanged, this, [this](QScreen *screen) {
        followScreen(screen);
        fit();
    });
    connect(m_content->verticalScrollBar(), &QScrollBar::rangeChanged, this, &WindowPlacement::centreContent);
    // Full screen is no fit of ours: back from it, the window fits its screen
    // again where it is put back.
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state == Qt::WindowNoState)
            queueFit(false);
    });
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
        // The first frame it is given: centred again with it. (Not a frame
        // given back, after full screen: the window stays where it was put.)
        if (!m_framed) {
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

QRect WindowPlacement::freeArea(const QScreen *screen) const
{
    WindowFit::Desktop desktop;
    desktop.screen = screen->geometry();
    desktop.available = screen->availableGeometry();
    // (Asked only when it matters: on X11 it is a round trip to the server.)
    desktop.workAreaKnown = desktop.available != desktop.screen || workAreaKnown();
#ifdef TAVORIN_HAVE_XCB
    if (!desktop.workAreaKnown && m_x11Struts && m_x11Struts->isValid()) {
        desktop.ratio = screen->devicePixelRatio();
        desktop.root = m_x11Struts->root();
        desktop.struts = m_x11Struts->struts();
    }
#endif
    return WindowFit::freeArea(desktop);
}

void WindowPlacement::standAside(bool aside)
{
    m_aside = aside;
    if (!aside)
        fit();
}

std::optional<QPoint> WindowPlacement::devicePlace() const
{
#ifdef TAVORIN_HAVE_XCB
    if (m_x11Frame)
        return m_x11Frame->devicePlace();
#endif
    return std::nullopt;
}

void WindowPlacement::moveToDevicePlace([[maybe_unused]] QPoint place)
{
#ifdef TAVORIN_HAVE_XCB
    if (m_x11Frame)
        m_x11Frame->moveToDevicePlace(place);
#endif
}

void WindowPlacement::fit(bool centre)
{
    // The full-screen window is its screen's size and place, not the fit's.
    if (m_aside || (m_window->windowState() & Qt::WindowFullScreen))
        return;
    centre = centre || m_state == State::Centring;
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    WindowFit::Room room;
    room.freeArea = freeArea(screen);
    room.frame = frameMargins();
    m_fittedFrame = room.frame;
    m_framed = m_framed || !room.frame.isNull();
    room.ratio = screen->devicePixelRatio();
    room.design = m_designSize;
    QLayout *layout = m_window->layout();
    layout->invalidate();
    room.least = layout->minimumSize(); // the bands, and the ball between them

    // From the client area's own corner: QWidget's idea of the frame can lag
    // behind a change of screen.
    const QRect placed = WindowFit::clientRect(room, m_window->geometry().topLeft(), centre);
    if (m_window->minimumSize() != placed.size() || m_window->maximumSize() != placed.size())
        m_window->setFixedSize(placed.size());
    // Qt on X11 declares a resize increment of its scale, rounded (2 device
    // pixels at 1.75), counted from the base size (0 x 0): a window manager
    // keeping to it cuts an odd height by a device row, which no widget
    // covers and nothing repaints. Counted from the size itself, the
    // increment leaves it whole.
    if (m_window->baseSize() != placed.size())
        m_window->setBaseSize(placed.size());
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
