// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWFIT_H
#define WINDOWFIT_H

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

// The arithmetic of a fixed-size window's place on its screen, apart from
// any screen or window: what the platform says in, a rectangle out.
namespace WindowFit {

// A panel's height, in the window's own pixels, kept free where nothing says
// what the desktop's panels take: GNOME's top bar and weston's panel are 32,
// Plasma's is 44.
inline constexpr int unknownPanelHeight = 44;

// The room a dock or a panel reserves along the X screen's edges, in device
// pixels, as _NET_WM_STRUT_PARTIAL gives it: how far it reaches in from each
// edge, and the stretch of that edge it covers (first and last pixel).
struct Strut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    // From a _NET_WM_STRUT_PARTIAL's 12 values, or a _NET_WM_STRUT's 4,
    // which cover their edges whole on a `root`-sized X screen.
    static Strut fromValues(const QList<quint32> &values, QSize root);
    bool isNull() const { return !left && !right && !top && !bottom; }
    friend bool operator==(const Strut &, const Strut &) = default;
};

// What is known of a screen's panels.
struct Desktop {
    QRect screen;        // the screen, in the window's own pixels
    QRect available;     // what the platform reports free of it
    qreal ratio = 1;     // device pixels per own pixel
    bool workAreaKnown = true; // the platform knows what the panels take
    QSize root;          // the X screen all monitors are on, in device pixels
    QList<Strut> struts; // the panels' and docks' declared struts
};

// The part of the screen a window may take: the work area the platform
// reports; where it knows none, the screen less the struts the panels
// declare; where none declares any, the screen less a panel's height along
// the top.
QRect freeArea(const Desktop &desktop);

// What a window is fitted to.
struct Room {
    QRect freeArea;  // in the window's own pixels
    QMargins frame;  // the frame around the client area, in the same pixels
    qreal ratio = 1; // device pixels per own pixel
    QSize design;    // the client size it is designed for
    QSize least;     // the least its layout takes: the bands, and the ball between them
};

// The client area's rectangle: the largest size up to the design that the
// free area holds frame and all, though never below what the layout takes.
// Centred in the free area when `centre`; otherwise where its top left
// corner is now (`client`), moved no further than it takes to bring the
// frame inside. A window too large for the area keeps its title bar in it.
QRect clientRect(const Room &room, QPoint client, bool centre);

} // namespace WindowFit

#endif
