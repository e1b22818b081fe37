// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the frame that Windows (here Wine) puts around a top-level window,
// as it tells the window's own program: the window's rectangle less its
// client area, in device pixels. Run in the program's Wine prefix.
// Usage: framesize.exe <window title>
// Output: "<client width> <client height> <left> <top> <right> <bottom>", or
// nothing and exit code 1 if no such window.
#include <windows.h>
#include <stdio.h>

typedef BOOL(WINAPI *SetAwareness)(HANDLE);

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    // In device pixels: aware of each monitor's DPI, as the program is.
    SetAwareness aware = (SetAwareness)(void *)GetProcAddress(GetModuleHandleW(L"user32.dll"),
                                                               "SetProcessDpiAwarenessContext");
    if (!aware || !aware((HANDLE)-4)) // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        SetProcessDPIAware();
    HWND window = FindWindowW(NULL, argv[1]);
    RECT outer, inner;
    POINT corner = {0, 0};
    if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &inner) || !ClientToScreen(window, &corner))
        return 1;
    printf("%ld %ld %ld %ld %ld %ld\n", inner.right, inner.bottom, corner.x - outer.left, corner.y - outer.top,
           outer.right - corner.x - inner.right, outer.bottom - corner.y - inner.bottom);
    return 0;
}
