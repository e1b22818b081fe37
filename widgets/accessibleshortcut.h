// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ACCESSIBLESHORTCUT_H
#define ACCESSIBLESHORTCUT_H

#include <QStringList>

class QObject;

// A control whose window handles a key for it (dynamic property
// "accessibleShortcut", for example "Ctrl+N") tells assistive technology of
// that key as the key binding of its press action, without the control
// itself taking the key from the window. A window given the property (F11,
// full screen) tells of its key as the key binding of its toggle action.
namespace AccessibleShortcut {

// Installs the accessibility factory for plain push buttons, which reads
// the property; once is enough.
void install();

// The key bindings of `control`'s press action, in the platform's text form.
QStringList of(const QObject *control);

} // namespace AccessibleShortcut

#endif
