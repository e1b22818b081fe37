// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ACCESSIBLESHORTCUT_H
#define ACCESSIBLESHORTCUT_H

#include <QKeySequence>
#include <QList>
#include <QStringList>

class QObject;

// A control whose window handles a key for it (dynamic property
// "accessibleShortcut", for example "Ctrl+N") tells assistive technology of
// that key as the key binding of its press action, without the control
// itself taking the key from the window. A window given the property tells
// of its own keys ("F11; F5": full screen, the hall view) as the key
// bindings of its toggle action, which presses the first, and as its
// accelerator text.
namespace AccessibleShortcut {

// Installs the accessibility factory for plain push buttons, which reads
// the property; once is enough.
void install();

// The keys in `control`'s property (a list in Qt's portable text, "; "
// between two keys).
QList<QKeySequence> keysOf(const QObject *control);

// The same keys, in the platform's text form: the key bindings of the
// control's action.
QStringList of(const QObject *control);

} // namespace AccessibleShortcut

#endif
