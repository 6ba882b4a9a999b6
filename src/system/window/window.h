// Windows and messages: the window tree, classes, creation, z-order, focus, activation,
// capture, the non-client area (frame, caption, boxes, window scroll bars), the message queue,
// painting and the keyboard state.
//
// One thread, one queue. SendMessage calls the window procedure directly; PostMessage queues.
// WM_PAINT is made when nothing else is queued for a window whose update region is not empty.
// Waiting (GetMessage, WaitMessage) goes through the back-end, which is also where the script
// driver runs its next command.
#pragma once

#include "system/core/wintypes.h"

struct MSG;       // window/messages.h
struct WNDCLASS;  // window/styles.h

namespace sys {
// How often waiting for input looks for messages posted by other threads while some are expected
// (PostMessageFromThread, ExpectThreadPosts).
constexpr int kThreadPostPollMs = 5;
}  // namespace sys

// ---- Classes ------------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR out, int max);

// ---- Creation and the tree ----------------------------------------------------------------
// menuOrId: the menu of a top-level window, or the control id of a child (cast to HMENU).
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param);
// Hides the window, destroys the windows it owns, then sends it WM_DESTROY, destroys its
// children the same way (so they get WM_NCDESTROY first) and sends it WM_NCDESTROY last.
// The handle is dead afterwards and never handed out again.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND parent);
HWND GetWindow(HWND hwnd, UINT relation);  // GW_CHILD (topmost child), GW_HWNDNEXT (below) ...
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-sized per-window data for the object-window library and controls.
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);  // subclassing; returns the old procedure
WNDPROC GetWindowProc(HWND hwnd);
BOOL EnumChildWindows(HWND parent, BOOL (*fn)(HWND, LPARAM), LPARAM data);
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);

// ---- Text ---------------------------------------------------------------------------------
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR out, int max);
int GetWindowTextLength(HWND hwnd);

// ---- Showing, placing, state --------------------------------------------------------------
BOOL ShowWindow(HWND hwnd, int command);  // returns whether it was visible before
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* out);  // origin 0, 0
BOOL GetWindowRect(HWND hwnd, RECT* out);  // screen coordinates
BOOL ScreenToClient(HWND hwnd, POINT* p);
BOOL ClientToScreen(HWND hwnd, POINT* p);
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu);
BOOL CloseWindow(HWND hwnd);  // minimises, as the platform's call of that name does

// ---- Focus, activation, capture -----------------------------------------------------------
HWND SetFocus(HWND hwnd);  // returns the previous focus
HWND GetFocus();
// Activates the top-level window of hwnd: WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the
// old one, then to the new one (WA_ACTIVE; WA_CLICKACTIVE for a press); lParam =
// MAKECMDLPARAM(the other window, 1 if the new one is minimised). Owned windows stay above.
HWND SetActiveWindow(HWND hwnd);
// GetActiveWindow is declared in msgbox.h (the accessors' boxes need it early).
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
short GetKeyState(int vk);  // top bit set while the key is down, low bit toggles
short GetAsyncKeyState(int vk);

// ---- Messages -----------------------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The one call another thread may make: the message joins the queue the next time the windows'
// thread looks at it. While ExpectThreadPosts has announced such posts (delta +1 when a worker
// starts that will post, -1 when it has ended), waiting for input looks again every
// sys::kThreadPostPollMs instead of waiting without limit.
void PostMessageFromThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ExpectThreadPosts(int delta);
void PostQuitMessage(int exitCode);
// filter: null for all windows, else only messages for that window and its descendants.
// FALSE for WM_QUIT (and when the back-end can bring no input any more). Input messages do
// what the platform does as they are taken: a press activates, WM_SETCURSOR is sent.
BOOL GetMessage(MSG* msg, HWND filter, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);  // posts WM_CHAR for a key down that types one
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();  // waits (through the back-end) until input or a message is there
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();

// ---- Painting -----------------------------------------------------------------------------
struct PAINTSTRUCT;  // gdi/gditypes.h
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);  // r null: the whole client area
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* r);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT at once if the update region is not empty
BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags);
void DrawMenuBar(HWND hwnd);  // repaints the menu bar (frame) of hwnd

// ---- Window scroll bars (WS_HSCROLL / WS_VSCROLL; SB_CTL goes to a scroll-bar control) ----
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // returns the old position
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- System -------------------------------------------------------------------------------
int GetSystemMetrics(int index);
DWORD GetTickCount();
void SetTitleOfHost(LPCSTR title);  // the host window's title (the frame's caption)

namespace sys {
// Runs everything that is pending (messages and paints) without waiting, as a test does
// between steps. Returns when the queue is empty and no window needs painting.
void RunUntilIdle();
// The window procedure that a registered class name runs, or null.
WNDPROC ClassProc(LPCSTR className);
}  // namespace sys
