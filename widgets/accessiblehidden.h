// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ACCESSIBLEHIDDEN_H
#define ACCESSIBLEHIDDEN_H

// A control that holds state but is never shown (dynamic property
// "accessibleHidden" set) stays out of the accessibility tree: its parent
// does not list it, and it has nothing to reach inside it. An item view does
// not tell assistive technology that it is hidden, so its items would
// otherwise read as showing.
namespace AccessibleHidden {

// Installs the accessibility factory that does this; once is enough.
void install();

} // namespace AccessibleHidden

#endif
