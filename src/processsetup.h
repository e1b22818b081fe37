// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PROCESSSETUP_H
#define PROCESSSETUP_H

// What the program's windows need of the whole process, set up in one place
// before the first of them is made: the accessibility factories of the
// controls (the hidden ones, the push buttons and windows with keys of
// their own, the pictures), and the drawing of the game's pictures again at
// the screen's pixels wherever a window draws its design larger. Once is
// enough; again changes nothing. It is the program's own wiring: it gives
// the widgets the art's drawing, and neither of those knows the other.
namespace ProcessSetup {

void install();

} // namespace ProcessSetup

#endif
