// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11frame.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "desktop/x11reply.h"

namespace {

using X11::Reply;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The properties read here are the window manager's: an atom no client has
// made is one it has not set.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    return X11::atom(c, name, X11::Atom::Existing);
}

// The root window of the server's first screen, for what is asked before
// there is a window; the frame's own code asks its client's root.
xcb_window_t root(xcb_connection_t *c)
{
    return X11::screen(c)->root;
}

// A property of `root` as it stands, up to `longs` 32-bit values of `type`;
// nothing when the window manager has not set it.
Reply<xcb_get_property_reply_t> rootProperty(xcb_connection_t *c, xcb_window_t root, const char *name,
                                             xcb_atom_t type, quint32 longs)
{
    const xcb_atom_t property = atom(c, name);
    if (property == XCB_ATOM_NONE)
        return nullptr;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, type, 0, longs), nullptr));
    if (!reply || reply->format != 32)
        return nullptr;
    return reply;
}

// Whether the running window manager says it publishes each window's frame
// in _NET_FRAME_EXTENTS, which Qt then reads as it stands.
bool publishesExtents(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const Reply<xcb_get_property_reply_t> reply = rootProperty(c, root, "_NET_SUPPORTED", XCB_ATOM_ATOM, 4096);
    if (!reply || extents == XCB_ATOM_NONE)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, extents) != atoms + count;
}

// The windows that the window manager puts its frames in instead of the
// root (_NET_VIRTUAL_ROOTS: a desktop's own window, a virtual desktop
// larger than the screen).
QList<xcb_window_t> virtualRoots(xcb_connection_t *c, xcb_window_t root)
{
    const Reply<xcb_get_property_reply_t> reply = rootProperty(c, root, "_NET_VIRTUAL_ROOTS", XCB_ATOM_WINDOW, 64);
    if (!reply)
        return {};
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return QList<xcb_window_t>(windows, windows + xcb_get_property_value_length(reply.get()) / 4);
}

} // namespace

X11Frame::X11Frame(QWindow *window)
    : QObject(window)
    , m_window(window)
    , m_client(quint32(window->winId()))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    findFrame();
}

X11Frame::~X11Frame()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11Frame::applies(const QWindow *window)
{
    return window && QGuiApplication::platformName() == QLatin1String("xcb") && connection();
}

bool X11Frame::workAreaPublished()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // x, y, width and height of the first desktop at least
    const Reply<xcb_get_property_reply_t> reply = rootProperty(c, root(c), "_NET_WORKAREA", XCB_ATOM_CARDINAL, 4);
    return reply && xcb_get_property_value_length(reply.get()) >= 16;
}

void X11Frame::findFrame()
{
    m_frame = 0;
    m_measured = false;
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // The frame is the client's ancestor that is a child of the root window
    // of the client's own screen, or of one of the manager's virtual roots.
    xcb_window_t window = m_client;
    QList<xcb_window_t> virtuals;
    for (bool first = true;; first = false) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            return;
        if (first) {
            m_root = tree->root;
            m_measuresFrame = !publishesExtents(c, m_root);
            if (!m_measuresFrame)
                return;
            virtuals = virtualRoots(c, m_root);
        }
        if (tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root || virtuals.contains(tree->parent))
            break;
        window = tree->parent;
    }
    if (window == m_client)
        return;
    // Told of its moves and resizes from now on. The frame may be gone
    // already: that error is no one's concern, and the DestroyNotify follows.
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
    m_frame = window;
    measure(Measure::Whole);
}

std::optional<QMargins> X11Frame::margins() const
{
    if (!m_measuresFrame)
        return std::nullopt;
    // Unframed so far. (Qt's figure would count a frame that the window is
    // already in but that has not been measured here yet.)
    if (!m_frame || !m_measured)
        return QMargins();
    // Device pixels to the window's own, rounded as Qt rounds its figure.
    const qreal ratio = m_window->devicePixelRatio();
    const auto own = [ratio](int device) { return std::max(0, qRound(device / ratio)); };
    return QMargins(own(m_device.left()), own(m_device.top()), own(m_device.right()), own(m_device.bottom()));
}

std::optional<QPoint> X11Frame::devicePlace() const
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t onto = m_root ? m_root : root(c); // the client's own screen's, once known
    const Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, m_client, onto, 0, 0), nullptr));
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}

void X11Frame::moveToDevicePlace(QPoint place)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // The client's own corner, as Qt asks for it: Qt gives its windows
    // static gravity, so the manager puts the frame around it.
    const qint32 values[] = {place.x(), place.y()};
    xcb_configure_window(c, m_client, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         reinterpret_cast<const quint32 *>(values));
    xcb_flush(c);
}

void X11Frame::measure(Measure what)
{
    xcb_connection_t *c = m_frame ? connection() : nullptr;
    if (!c)
        return;
    const xcb_get_geometry_cookie_t clientCookie = xcb_get_geometry(c, m_client);
    const xcb_get_geometry_cookie_t frameCookie = xcb_get_geometry(c, m_frame);
    const xcb_translate_coordinates_cookie_t originCookie = xcb_translate_coordinates(c, m_client, m_frame, 0, 0);
    const Reply<xcb_get_geometry_reply_t> client(xcb_get_geometry_reply(c, clientCookie, nullptr));
    const Reply<xcb_get_geometry_reply_t> frame(xcb_get_geometry_reply(c, frameCookie, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, originCookie, nullptr));
    if (!client || !frame || !origin) {
        m_measured = false;
        return;
    }
    const int border = frame->border_width;
    const int left = origin->dst_x + border;
    const int top = origin->dst_y + border;
    const QSize frameSize(frame->width + 2 * border, frame->height + 2 * border);
    // The far sides only when the frame has just been made or resized: a
    // frame that only moved may not have followed its window's new size yet.
    if (what == Measure::Whole || !m_measured || frameSize != m_frameSize) {
        m_device = QMargins(left, top, frameSize.width() - client->width - left,
                            frameSize.height() - client->height - top);
    } else {
        m_device.setLeft(left);
        m_device.setTop(top);
    }
    m_frameSize = frameSize;
    m_measured = true;
}

void X11Frame::tellPlace()
{
    // A manager that moves a frame owes its client a synthetic ConfigureNotify
    // with the client's place on the root (ICCCM 4.1.5), which Qt takes as
    // the window's new place, and from it the window's screen. Where the
    // manager sends none, the client sends it to itself.
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(c, m_client);
    const xcb_translate_coordinates_cookie_t placeCookie = xcb_translate_coordinates(c, m_client, m_root, 0, 0);
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(c, placeCookie, nullptr));
    if (!geometry || !place)
        return;
    const QPoint at(place->dst_x, place->dst_y);
    if (at == m_told)
        return;
    m_told = at;
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = m_client;
    notify.window = m_client;
    notify.above_sibling = XCB_WINDOW_NONE;
    notify.x = place->dst_x;
    notify.y = place->dst_y;
    notify.width = geometry->width;
    notify.height = geometry->height;
    notify.border_width = geometry->border_width;
    char event[32] = {}; // what the server sends: 32 bytes
    std::memcpy(event, &notify, sizeof notify);
    xcb_send_event(c, 0, m_client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
    xcb_flush(c);
}

bool X11Frame::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY:
        if (reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window == m_client) {
            findFrame();
            emit changed();
        }
        break;
    case XCB_CONFIGURE_NOTIFY:
        if (m_frame && reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_frame) {
            measure(Measure::AfterChange);
            tellPlace();
            emit changed();
        }
        break;
    case XCB_DESTROY_NOTIFY:
        if (m_frame && reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_frame) {
            m_frame = 0;
            emit changed();
        }
        break;
    default:
        break;
    }
    return false;
}
