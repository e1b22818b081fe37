// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWS10LOOK_H
#define WINDOWS10LOOK_H

#include <QColor>
#include <QStyle>

class QApplication;
class QPalette;
class QWidget;

namespace Windows10Look {

// Gives every control of the application the flat Windows 10 look and its
// colours, on every platform and whatever the desktop's colour scheme,
// through the application style Windows10Style. The desktop's own colours
// are kept for the dialogs of a high-contrast desktop (see colourDialog).
void apply(QApplication &app);

// The look's own colours, light whatever the desktop's scheme, dark or not:
// the application's palette and the style's standard one.
const QPalette &palette();

// A push button's face, edge and caption in `state`: the Button, Dark and
// ButtonText roles of `palette` in the state's colour group, except under
// the mouse and pressed, where the face takes the look's own light blues, and
// the edge Highlight or, pressed, the look's own dark blue.
struct ButtonColours
{
    QColor face, edge, text;
};
ButtonColours buttonColours(const QPalette &palette, QStyle::State state);

// A dialog and all it holds in one set of colours: the look's, or, where the
// desktop asks for high contrast, the desktop's. Never a mix: the desktop
// hands labels and buttons colours of their own, which must not meet the
// look's backgrounds.
void colourDialog(QWidget *dialog);

// Whether the desktop asks for high contrast: Windows says so, or its
// colours are a high-contrast scheme's.
bool desktopHighContrast();

// Whether every text of `palette` (window, field, button and selection)
// stands out from its background by WCAG's enhanced ratio, 7:1, as in
// high-contrast schemes and in no ordinary one.
bool highContrast(const QPalette &palette);

// The WCAG 2 contrast ratio of two colours, from 1 to 21.
double contrast(const QColor &a, const QColor &b);

} // namespace Windows10Look

#endif
