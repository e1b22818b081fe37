// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STOREDPIXELS_H
#define STOREDPIXELS_H

#include <QPixmap>
#include <QString>

namespace StoredPixels {

// A picture built into the program as the very pixels drawn (see the form
// tools/artgen.cpp stores them in), shown from where it lies: neither decoded
// nor copied. A null pixmap when the resource is missing or malformed.
QPixmap load(const QString &resource);

} // namespace StoredPixels

#endif
