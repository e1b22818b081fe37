// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef X11REPLY_H
#define X11REPLY_H

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// What the program's X11 code shares: xcb's replies, each freed once by
// whoever holds it; atoms by name; the screens' root windows.
namespace X11 {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Whether an atom that no client has made yet is made by the lookup.
enum class Atom {
    // None then: what no client has named, no one has set (and the server
    // keeps no name for the asking).
    Existing,
    // Made: where the atom is compared with what the server later tells,
    // it has to be the one a client that comes later sets.
    Create,
};

inline xcb_atom_t atom(xcb_connection_t *c, const char *name, Atom lookup)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, lookup == Atom::Existing, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Screen `number` of the connection's server (the last where there are
// fewer).
inline const xcb_screen_t *screen(xcb_connection_t *c, int number = 0)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data;
}

} // namespace X11

#endif
