// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's entry point, ahead of the C runtime's: before any
// constructor runs and before the first call into a delay-loaded system DLL,
// DLLs loaded by name come from System32 only, never from the program's own
// folder (Downloads, for a program unzipped there) or the current directory.
// What the program imports at start is all among Windows' KnownDLLs, which
// the loader takes from System32 anyway; the rest is delay-loaded (see
// CMakeLists.txt).
#include <windows.h>

extern "C" int WinMainCRTStartup();

extern "C" int tavorinStartup()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return WinMainCRTStartup();
}
