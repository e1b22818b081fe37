// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfit.h"

#include "devicepixels.h"

namespace WindowFit {

QRect freeArea(const Desktop &desktop)
{
    const QRect &screen = desktop.screen;
    if (desktop.workAreaKnown || desktop.available != screen)
        return desktop.available;
    QRect area = screen;
    area.setTop(area.top() + unknownPanelHeight);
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
