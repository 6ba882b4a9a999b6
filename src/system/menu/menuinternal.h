// What the menu, accelerator and MDI files share among themselves.
#pragma once

#include <string>
#include <vector>

#include "system/core/wintypes.h"
#include "system/menu/menu.h"

namespace sys {

struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;  // MF_ flags; MF_POPUP when popup is set
    HMENU popup = nullptr;

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool inactive() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

struct MenuData {
    std::vector<MenuItem> items;
};

// The menu behind a handle, or null for one that is not live.
MenuData* MenuOf(HMENU menu);
// The item named by command number (searched through popups) or by position; null if none.
// holder receives the menu that holds it (may be null).
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr);

// The position of the mnemonic letter in text (the character after a single '&'), or -1.
int MnemonicIndex(const std::string& text);
// The text before the tab with the '&' marks removed, and the part after the tab.
std::string MenuLeftText(const std::string& text);
std::string MenuRightText(const std::string& text);
// The item of items whose mnemonic is ch (case-insensitive), or -1.
int FindMnemonic(const std::vector<MenuItem>& items, int ch);

// ---- The menu bar (menubar.cpp) ------------------------------------------------------------
// One laid-out bar title, in window coordinates of the bar's window.
struct BarSlot {
    RECT rect;
    int pos;  // position in the menu, or kBarChildSysMenu / kBarChildRestore (menu.h)
};
// Lays out hwnd's bar within bar (window coordinates); empty without a menu.
std::vector<BarSlot> LayOutBar(HWND hwnd, const RECT& bar);
// The slot of hwnd's laid-out bar under a screen point, or null.
const BarSlot* SlotAt(const std::vector<BarSlot>& slots, HWND hwnd, POINT screen);
// The last bar rectangle the window manager drew for hwnd (window coordinates).
RECT LastBarRect(HWND hwnd);
// Redraws hwnd's bar at once (the highlight follows the menu loop's state).
void RedrawBar(HWND hwnd);
// Redraws every shown bar whose menu is menu (one of its titles changed).
void RedrawBarsShowing(HMENU menu);
void InstallMenuBarHooks();

// ---- The menu loop (menuloop.cpp) ----------------------------------------------------------
// Enters the loop on hwnd's bar: with the title at pos highlighted (-1: none), its popup open
// when open is true. Returns when the menu closes.
void TrackBar(HWND hwnd, int pos, bool open, POINT clickScreen, bool byMouse);
// Tracks a popup menu at a screen point for owner; the command goes to owner with msg
// (WM_COMMAND or WM_SYSCOMMAND).
void TrackPopup(HMENU menu, POINT at, HWND owner, UINT msg);
// The highlighted bar title of hwnd while its menu loop runs, else -1.
int HighlightedBarItem(HWND hwnd);
// Invalidates the open popups that show menu (an item changed).
void MenuChanged(HMENU menu);
// Where a popup of the given menu opens below / beside a point, as a screen rectangle.
RECT PopupRectAt(HMENU menu, POINT at);
// Item rectangles of a popup of the given size, in its client coordinates.
std::vector<RECT> PopupItemRects(HMENU menu);
void RegisterMenuPopupClass();

// ---- The system menu ----------------------------------------------------------------------
// Shows hwnd's system menu at a screen point and sends the chosen WM_SYSCOMMAND.
void ShowSystemMenu(HWND hwnd, POINT screen);

}  // namespace sys

namespace sys {
// ---- Text of items (menubar.cpp) ------------------------------------------------------------
// Width in pixels of a string in the menu font, and the font's line height.
int MenuTextWidth(const std::string& s);
int MenuTextHeight();
// Draws an item's left text at (x, y) with its mnemonic underlined.
void DrawMenuLabel(HDC dc, int x, int y, const std::string& text, COLORREF color);
// Height of one row of the bar and of one item of a popup.
int MenuRowHeight();
}  // namespace sys
