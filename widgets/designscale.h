// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DESIGNSCALE_H
#define DESIGNSCALE_H

#include <QVariant>
#include <QWidget>

#include "propertynames.h"

namespace DesignScale {

// The factor by which the window of `widget` draws its whole design: 1 in
// the window as the form gives it.
inline qreal of(const QWidget *widget)
{
    bool ok = false;
    const qreal k = widget->window()->property(PropertyNames::designScale).toReal(&ok);
    return ok && k > 0 ? k : 1.0;
}

} // namespace DesignScale

#endif
