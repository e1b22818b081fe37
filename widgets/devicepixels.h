// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DEVICEPIXELS_H
#define DEVICEPIXELS_H

#include <QtGlobal>

#include <cmath>

namespace DevicePixels {

// Whether `value` (a device pixel ratio, an offset) is whole: at a whole
// ratio, whole logical pixels are whole device pixels, and nothing drawn on
// them blends into its neighbours.
inline bool whole(qreal value)
{
    return value == std::floor(value);
}

} // namespace DevicePixels

#endif
