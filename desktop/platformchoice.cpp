// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/platformchoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace PlatformChoice {

void choose()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                         || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
#endif
#ifdef Q_OS_WIN
    // Text through GDI, as Windows 10's own controls draw theirs: the look is
    // theirs, captions included, to the pixel. (Qt 6.8 draws through
    // DirectWrite by default, with other glyph advances and edges.)
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("windows:fontengine=gdi"));
#endif
}

} // namespace PlatformChoice
