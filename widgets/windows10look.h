// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWS10LOOK_H
#define WINDOWS10LOOK_H

class QApplication;

namespace Windows10Look {

// Gives every control of the application the flat Windows 10 look,
// on every platform, through the application style Windows10Style.
void apply(QApplication &app);

} // namespace Windows10Look

#endif
