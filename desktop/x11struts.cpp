// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11struts.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "desktop/x11reply.h"

namespace {

using X11::Reply;

// Made if need be: a dock that comes later sets the atom that the property
// changes are compared with.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    return X11::atom(c, name, X11::Atom::Create);
}

// An empty list stands for every way a read can fail: no reply, a property that is not set (its
// format is 0) or one stored in 8- or 16-bit units.
QList<quint32> values32(const xcb_get_property_reply_t *reply)
{
    QList<quint32> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply));
    // The length comes in bytes: 48 of them make 12 values.
    const int count = xcb_get_property_value_length(reply) / 4;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(v[i]);
    return values;
}

} // namespace

X11Struts::X11Struts(QObject *parent)
    : QObject(parent)
{
    int screen = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        // xcb_connect() hands back an object even when it fails, and that has to be released too.
        // m_connection stays null, which is what isValid(), read() and drain() go by.
        xcb_disconnect(c);
        return;
    }
    const xcb_screen_t *s = X11::screen(c, screen);
    m_connection = c;
    m_root = s->root;
    m_rootSize = QSize(s->width_in_pixels, s->height_in_pixels);
    m_clientList = atom(c, "_NET_CLIENT_LIST");
    m_strut = atom(c, "_NET_WM_STRUT");
    m_strutPartial = atom(c, "_NET_WM_STRUT_PARTIAL");
    // The client list's changes, the top-level windows that come and go,
    // and the screen's size.
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                         | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Selected before the first read(), so that a change made while that read runs is queued as an
    // event and not missed.
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);

    // With no delay but through the event loop: a burst of events handled in one drain() ends in a
    // single read.
    m_readAgain.setSingleShot(true);
    m_readAgain.setInterval(0);
    connect(&m_readAgain, &QTimer::timeout, this, [this] {
        const QList<WindowFit::Strut> before = m_struts;
        const QSize rootBefore = m_rootSize;
        read();
        if (m_struts != before || m_rootSize != rootBefore)
            emit changed();
    });
    // Has to exist before read() is called, since drain() switches it off if the connection
    // breaks.
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Struts::drain);
    read();
}

X11Struts::~X11Struts()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11Struts::read()
{
    xcb_connection_t *c = m_connection;
    if (!c || xcb_connection_has_error(c))
        return;
    readStruts(candidates());
    // Selecting events on a window asks for no reply, so nothing else would push those requests
    // out.
    xcb_flush(c);
    // While waiting for replies xcb also takes events off the socket into its own queue. The
    // notifier sees only the socket, so they would lie there until more data came.
    drain();
}

// The managed clients, the top-level windows (unmanaged docks among them)
// and their children (clients in their frames), each once.
std::vector<quint32> X11Struts::candidates() const
{
    xcb_connection_t *c = m_connection;
    std::vector<xcb_window_t> windows;
    // The length counts 4-byte units: at most 4096 windows are read.
    const xcb_get_property_cookie_t listCookie =
        xcb_get_property(c, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, 4096);
    const Reply<xcb_query_tree_reply_t> top(xcb_query_tree_reply(c, xcb_query_tree(c, m_root), nullptr));
    const Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(c, listCookie, nullptr));
    for (const quint32 w : values32(list.get()))
        windows.push_back(w);
    if (top) {
        const xcb_window_t *children = xcb_query_tree_children(top.get());
        const int count = xcb_query_tree_children_length(top.get());
        // All the requests go out before the first reply is awaited, which costs about one round
        // trip instead of one for each window.
        std::vector<xcb_query_tree_cookie_t> below;
        for (int i = 0; i < count; ++i) {
            windows.push_back(children[i]);
            below.push_back(xcb_query_tree(c, children[i]));
        }
        for (const xcb_query_tree_cookie_t cookie : below) {
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t *inner = xcb_query_tree_children(tree.get());
            windows.insert(windows.end(), inner, inner + xcb_query_tree_children_length(tree.get()));
        }
    }
    // unique() drops only neighbours, so equal ids must be brought together: 5, 9, 5 becomes 5, 5,
    // 9 and then 5, 9. The order by id also keeps a mere restacking of windows from looking like a
    // change of the struts, which are compared as lists.
    std::sort(windows.begin(), windows.end());
    windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
    return windows;
}

// The struts of those of `windows` that show, each window told to report
// its property changes from now on.
void X11Struts::readStruts(const std::vector<quint32> &windows)
{
    xcb_connection_t *c = m_connection;
    struct Asked {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_property_cookie_t partial, plain;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (const xcb_window_t w : windows)
        asked.push_back({w, xcb_get_window_attributes(c, w),
                         xcb_get_property(c, 0, w, m_strutPartial, XCB_ATOM_CARDINAL, 0, 12),
                         xcb_get_property(c, 0, w, m_strut, XCB_ATOM_CARDINAL, 0, 4)});
    QList<WindowFit::Strut> struts;
    QSet<quint32> watched;
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const Asked &a : asked) {
        // All three replies are collected before the window can be skipped, or those left over
        // would stay in xcb's memory.
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, a.attributes, nullptr));
        const Reply<xcb_get_property_reply_t> partial(xcb_get_property_reply(c, a.partial, nullptr));
        const Reply<xcb_get_property_reply_t> plain(xcb_get_property_reply(c, a.plain, nullptr));
        if (!attributes)
            continue; // gone meanwhile
        if (!m_watched.contains(a.window))
            xcb_change_window_attributes(c, a.window, XCB_CW_EVENT_MASK, &mask);
        // Hidden windows count as watched too, though they add no strut.
        watched.insert(a.window);
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // The partial strut has 12 values, the plain one 4. With neither set, fromValues() gets an
        // empty list.
        QList<quint32> values = values32(partial.get());
        if (values.size() < 12)
            values = values32(plain.get());
        const WindowFit::Strut strut = WindowFit::Strut::fromValues(values, m_rootSize);
        if (!strut.isNull())
            struts.append(strut);
    }
    // Replaced, not added to: the id of a window that has gone drops out, and if the server gives
    // it to a new window, that one is selected on afresh.
    m_watched = watched;
    m_struts = struts;
}

void X11Struts::drain()
{
    xcb_connection_t *c = m_connection;
    if (!c)
        return;
    bool again = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
        // The top bit marks an event sent by another client: 150 & 0x7f is 22, an ordinary
        // ConfigureNotify.
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (e->atom == m_strut || e->atom == m_strutPartial || (e->window == m_root && e->atom == m_clientList))
                again = true;
            break;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            again = true;
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            // The root's mask reports its children's moves and resizes as well; those call for no
            // new read.
            if (e->window == m_root && QSize(e->width, e->height) != m_rootSize) {
                m_rootSize = QSize(e->width, e->height);
                again = true;
            }
            break;
        }
        default:
            break; // errors among them: a window gone before it was read
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c)) {
        // A broken connection can leave its descriptor readable for good, and the notifier would
        // fire without end. The struts last read stay.
        m_notifier->setEnabled(false);
        return;
    }
    // Starting a timer that is already pending only restarts it, so several drains still lead to
    // one read.
    if (again)
        m_readAgain.start();
}
