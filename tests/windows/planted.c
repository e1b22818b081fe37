// SPDX-License-Identifier: GPL-3.0-or-later
// A DLL as a web page could leave in the Downloads folder, under the name of
// a system DLL: its exports forward to System32's own (the .def file the
// test writes), so the program works on as usual, and when a process loads
// it, it writes <its own path>.loaded, saying whether that was at the
// process's start (a static import) or later (a load at run time).
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH + 8];
        const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            lstrcatW(path, L".loaded");
            HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (file != INVALID_HANDLE_VALUE) {
                const char *when = reserved ? "at start\n" : "at run time\n";
                DWORD written;
                WriteFile(file, when, lstrlenA(when), &written, NULL);
                CloseHandle(file);
            }
        }
    }
    return TRUE;
}
