// SPDX-License-Identifier: GPL-3.0-or-later
#include "processsetup.h"

#include "accessiblehidden.h"
#include "accessibleshortcut.h"
#include "ballart.h"
#include "imagecontrol.h"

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
