// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PROPERTYNAMES_H
#define PROPERTYNAMES_H

// The dynamic properties that the control layer reads: the first three are
// set on controls in the forms, the others at run time.
namespace PropertyNames {

// A number: the control's font size in pixels, which the look gives it.
inline constexpr char fontPixelSize[] = "fontPixelSize";
// true: the control, and all it holds, stays out of the accessibility tree.
inline constexpr char accessibleHidden[] = "accessibleHidden";
// A key, or a list of them, in portable text ("Ctrl+N", "F11; F5"): those the
// control's window handles for it, which assistive technology is told of as
// the control's own.
inline constexpr char accessibleShortcut[] = "accessibleShortcut";
// true on a window once a key has been pressed in it: focus frames show
// there from then on, and in the dialogs it owns.
inline constexpr char keyboardCues[] = "keyboardCues";
// true on a dialog drawn in the desktop's own colours rather than the look's.
inline constexpr char desktopColours[] = "desktopColours";
// A number: the factor by which the window's whole design is drawn (1 when unset), as in full screen.
inline constexpr char designScale[] = "designScale";

} // namespace PropertyNames

#endif
