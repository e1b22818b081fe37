// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLATFORMCHOICE_H
#define PLATFORMCHOICE_H

namespace PlatformChoice {

// On a Wayland desktop that also runs an X server, the program runs as an X
// client there, which places its window itself; it falls back to Wayland
// without one. On Windows, text is drawn through GDI, as Windows' own
// controls draw it. Before the application object exists; a platform the
// user chose stays.
void choose();

} // namespace PlatformChoice

#endif
