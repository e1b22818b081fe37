// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWS10LOOK_H
#define WINDOWS10LOOK_H

class QApplication;

namespace Windows10Look {

// Gives every control of the application the flat Windows 10 look,
// on every platform, from one embedded style sheet.
void apply(QApplication &app);

} // namespace Windows10Look

#endif
