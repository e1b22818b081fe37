// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DESIGNSCALE_H
#define DESIGNSCALE_H

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>

#include "widgets/propertynames.h"

namespace DesignScale {

// The factor by which the window of `widget` draws its whole design: 1 in
// the window as the form gives it, and for no widget at all.
inline qreal of(const QWidget *widget)
{
    if (!widget)
        return 1.0;
    // Asked on every paint: the window's own properties are looked at
    // first, which is quicker than the lookup by name through its class.
    const QWidget *window = widget->window();
    if (!window->dynamicPropertyNames().contains(PropertyNames::designScale))
        return 1.0;
    bool ok = false;
    const qreal k = window->property(PropertyNames::designScale).toReal(&ok);
    return ok && k > 0 ? k : 1.0;
}

// Gives a control whose form sets its `fontPixelSize` its font at that size
// in the design's pixels, at the factor of its window's design; nothing for
// any other.
inline void applyFontSize(QWidget *widget)
{
    const int designPixels = widget->property(PropertyNames::fontPixelSize).toInt();
    if (designPixels <= 0)
        return;
    QFont font = widget->font();
    font.setPixelSize(std::max(1, qRound(designPixels * of(widget))));
    widget->setFont(font);
}

} // namespace DesignScale

#endif
