// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/processsetup.h"

#include "art/ballart.h"
#include "widgets/accessiblehidden.h"
#include "widgets/accessibleshortcut.h"
#include "widgets/imagecontrol.h"

namespace ProcessSetup {

void install()
{
    AccessibleHidden::install();
    AccessibleShortcut::install();
    ImageControl::installAccessibility();
    // The balls, the cells and the background.
    ImageControl::setRedraw(&BallArt::drawnAt);
}

} // namespace ProcessSetup
