// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows10look.h"

#include <QApplication>

#include "windows10style.h"

namespace Windows10Look {

void apply(QApplication &)
{
    auto *style = new Windows10Style;
    QApplication::setStyle(style);
    // The look's own colours on every platform, not the desktop's.
    QApplication::setPalette(style->standardPalette());
}

} // namespace Windows10Look
