// The system calls the library needs whose headers are still being filled in. Each block goes
// away as soon as the owning header declares it.
#pragma once

#include "system/controls.h"
#include "system/dialog.h"
#include "system/mdi.h"
#include "system/menu.h"
#include "system/wintypes.h"

// dialog.h
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, int result);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
namespace sys {
int RunFileDialog(HWND owner, int templateId, char* path, size_t pathSize, const char* defaultExt);
}

// menu.h
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU GetMenu(HWND hwnd);
HMENU GetSubMenu(HMENU menu, int position);
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);

// mdi.h
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu = nullptr;
    UINT idFirstChild = 0;
};
struct MDICREATESTRUCT {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HINSTANCE hOwner = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    LPARAM lParam = 0;
};
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);

// controls.h
enum : UINT { BM_GETCHECK = WM_USER + 0, BM_SETCHECK = WM_USER + 1, EM_LIMITTEXT = WM_USER + 21 };
enum : WORD { BN_CLICKED = 0 };
