// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/processsetup.h"

#include "art/ballart.h"
#include "desktop/keepawake.h"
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
    // Made before it holds anything, so that what it asks the X server is
    // answered by then.
    KeepAwake::instance();
}

} // namespace ProcessSetup
