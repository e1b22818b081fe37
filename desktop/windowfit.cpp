// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/windowfit.h"

#include <algorithm>
#include <cmath>

#include "widgets/devicepixels.h"

namespace WindowFit {

Strut Strut::fromValues(const QList<quint32> &values, QSize root)
{
    Strut s;
    if (values.size() < 4)
        return s;
    // Values beyond the screen (a dock's garbage) reach no further than it.
    const auto reach = [&](qsizetype i, int most) { return int(std::min<quint32>(values[i], quint32(most))); };
    s.left = reach(0, root.width());
    s.right = reach(1, root.width());
    s.top = reach(2, root.height());
    s.bottom = reach(3, root.height());
    if (values.size() >= 12) {
        s.leftStartY = reach(4, root.height());
        s.leftEndY = reach(5, root.height());
        s.rightStartY = reach(6, root.height());
        s.rightEndY = reach(7, root.height());
        s.topStartX = reach(8, root.width());
        s.topEndX = reach(9, root.width());
        s.bottomStartX = reach(10, root.width());
        s.bottomEndX = reach(11, root.width());
    } else {
        s.leftEndY = s.rightEndY = root.height() - 1;
        s.topEndX = s.bottomEndX = root.width() - 1;
    }
    return s;
}

namespace {

// `monitor` (device pixels) less what the struts reserve where they cross it.
QRect lessStruts(QRect monitor, QSize root, const QList<Strut> &struts)
{
    QRect free = monitor;
    const auto crosses = [&monitor](const QRect &band) { return !band.isEmpty() && band.intersects(monitor); };
    for (const Strut &s : struts) {
        if (crosses(QRect(QPoint(0, s.leftStartY), QPoint(s.left - 1, s.leftEndY))))
            free.setLeft(std::max(free.left(), s.left));
        if (crosses(QRect(QPoint(root.width() - s.right, s.rightStartY), QPoint(root.width() - 1, s.rightEndY))))
            free.setRight(std::min(free.right(), root.width() - s.right - 1));
        if (crosses(QRect(QPoint(s.topStartX, 0), QPoint(s.topEndX, s.top - 1))))
            free.setTop(std::max(free.top(), s.top));
        if (crosses(QRect(QPoint(s.bottomStartX, root.height() - s.bottom), QPoint(s.bottomEndX, root.height() - 1))))
            free.setBottom(std::min(free.bottom(), root.height() - s.bottom - 1));
    }
    return free;
}

} // namespace

QRect freeArea(const Desktop &desktop)
{
    const QRect &screen = desktop.screen;
    if (desktop.workAreaKnown || desktop.available != screen)
        return desktop.available;
    if (desktop.struts.isEmpty()) {
        QRect area = screen;
        area.setTop(area.top() + unknownPanelHeight);
        return area;
    }
    // A screen's own pixels are its device pixels scaled about its top left
    // corner; the free area keeps to whole own pixels inside what is free.
    const qreal ratio = desktop.ratio;
    const QPoint origin = screen.topLeft();
    const QRect monitor(origin, QSize(qRound(screen.width() * ratio), qRound(screen.height() * ratio)));
    const QRect free = lessStruts(monitor, desktop.root, desktop.struts);
    if (free.isEmpty())
        return screen;
    // Only the edges that a strut moved: Qt rounds the screen's own size.
    const auto in = [&](int device, int from) { return from + int(std::ceil((device - from) / ratio - 1e-9)); };
    const auto out = [&](int device, int from) { return from + int(std::floor((device - from) / ratio + 1e-9)); };
    QRect area = screen;
    if (free.left() > monitor.left())
        area.setLeft(in(free.left(), origin.x()));
    if (free.top() > monitor.top())
        area.setTop(in(free.top(), origin.y()));
    if (free.right() < monitor.right())
        area.setRight(out(free.right() + 1, origin.x()) - 1); // past its last pixel, and back
    if (free.bottom() < monitor.bottom())
        area.setBottom(out(free.bottom() + 1, origin.y()) - 1);
    return area;
}

QRect clientRect(const Room &room, QPoint client, bool centre)
{
    const QRect &area = room.freeArea;
    // At a fractional scale the frame's thickness in device pixels is rounded
    // to whole units either way: one more keeps it inside all the same.
    const QMargins frame = room.frame + (DevicePixels::whole(room.ratio) ? 0 : 1);
    const QSize size = room.design.boundedTo(area.size().shrunkBy(frame)).expandedTo(room.least);

    QRect outer(client - QPoint(frame.left(), frame.top()), size.grownBy(frame));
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
    return outer.marginsRemoved(frame);
}

} // namespace WindowFit
