// The clipboard and its viewer chain.
//
// Formats kept: CF_DIB (a global memory block holding a packed device-independent bitmap:
// header, colour table, pixel rows), CF_PALETTE (a palette), and any other format as a global
// memory block. What SetClipboardData accepts belongs to the clipboard from then on: it frees
// it (GlobalFree, DeleteObject for CF_PALETTE / CF_BITMAP) when it is emptied or the format is
// set again. What GetClipboardData returns stays the clipboard's: the caller locks and reads it,
// and never frees it. When SetClipboardData refuses (returns 0) the data stays the caller's.
//
// The viewer chain: SetClipboardViewer puts a window at the head of the chain and returns the
// previous head, which the window keeps and passes WM_DRAWCLIPBOARD on to. Whenever the content
// changes, the head receives WM_DRAWCLIPBOARD (at CloseClipboard after a change). A window leaves
// with ChangeClipboardChain(itself, its next); the head then receives WM_CHANGECBCHAIN with
// wParam = the window leaving and lParam = the whole handle of the one after it (our window
// handles need not fit in 16 bits, so the full lParam is the handle, not its low word).
#pragma once

#include <string>

#include "system/core/wintypes.h"

enum : UINT { CF_TEXT = 1, CF_BITMAP = 2, CF_PALETTE = 9, CF_DIB = 8 };

// Opens the clipboard for owner (may be 0); FALSE if it is already open.
BOOL OpenClipboard(HWND owner);
// Frees everything on the clipboard; the opener becomes its owner. FALSE if it is not open.
BOOL EmptyClipboard();
// Puts data on the clipboard in format; returns data, or 0 when the clipboard is not open, data
// is 0, or the refusal seam is armed.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The data in format, or 0 when the clipboard is not open or holds no such format.
HANDLE GetClipboardData(UINT format);
// Whether the clipboard holds format (open or not).
BOOL IsClipboardFormatAvailable(UINT format);
// Closes the clipboard; if its content changed since it was opened, the first viewer receives
// WM_DRAWCLIPBOARD. FALSE if it was not open.
BOOL CloseClipboard();
int CountClipboardFormats();
// The format after format in the order they were set (0: the first); 0 after the last.
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// Makes hwnd the head of the viewer chain; returns the previous head (0 if none).
HWND SetClipboardViewer(HWND hwnd);
HWND GetClipboardViewer();
// Takes remove out of the chain; next is the window that followed it.
BOOL ChangeClipboardChain(HWND remove, HWND next);

namespace sys {
// The test seam: the next count calls of SetClipboardData refuse (return 0).
void FailNextClipboardSets(int count);
// The format names the driver prints ("CF_DIB", "CF_PALETTE", or "FORMAT n").
std::string ClipboardFormatName(UINT format);
// Empties the clipboard, closes it if open, clears the viewer chain and the seam (tests).
void ResetClipboard();
}  // namespace sys
