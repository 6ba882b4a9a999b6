// Menus and accelerators.
//
// A menu is a list of items: strings with a command number, separators, and popups (a string
// naming another menu). A top-level window's menu is its menu bar; each popup of the bar drops
// down below its title. An item's text marks its mnemonic with '&' ("&Open...": O is
// underlined and typed to choose it) and may carry accelerator text after a tab, shown
// right-aligned ("E&xit\tAlt+F4").
//
// Items are named by command number (MF_BYCOMMAND, searched through the popups too) or by
// position from 0 (MF_BYPOSITION). A grayed item is drawn grayed and choosing it sends nothing;
// a chosen item sends WM_COMMAND (wParam = its number, lParam 0) to the menu's owner.
//
// Menu handles are never handed out twice; a stale handle is refused (0 / FALSE / -1).
// Menus are data the program registers by name at start-up (RegisterMenuResource), and
// LoadMenu makes a fresh menu from such a template each time.
//
// While a menu is open the menu loop is modal: it dispatches paints and other messages, and
// whenever it has nothing to do it sends the owner WM_ENTERIDLE (wParam MSGF_MENU, lParam the
// open popup window or 0) once, then waits. A WM_KEYDOWN posted to the owner reaches the loop
// like a typed key: VK_RETURN chooses the highlighted item. An open popup is a window of a class
// with CS_SAVEBITS: the screen under it comes back when it closes, without a repaint of the
// windows below.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "system/core/wintypes.h"
#include "system/menu/menuflags.h"

struct MSG;  // window/messages.h

namespace sys {
// Longest item text kept, in bytes (longer texts are cut).
constexpr int kMaxMenuText = 255;
// The class name of the popup windows of open menus.
constexpr const char* kMenuPopupClass = "MenuPopup";
}  // namespace sys

// ---- Menus --------------------------------------------------------------------------------
// Empty menus: a menu bar, or a popup to fill with AppendMenu. Owned by the caller until given
// to a window (SetMenu) or appended to another menu as a popup; DestroyMenu frees one.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// A new menu made from the template registered under name (sys::RegisterMenuResource);
// MAKEINTRESOURCE(n) names the template "#n". 0 when there is no such template.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// Frees a menu and, recursively, its popups. FALSE for a handle that is not a live menu.
BOOL DestroyMenu(HMENU menu);

// Appends an item. flags: MF_STRING (idOrPopup is the command number), MF_POPUP (idOrPopup is
// an HMENU, which the menu then owns), MF_SEPARATOR (text ignored), combined with MF_GRAYED,
// MF_DISABLED, MF_CHECKED, MF_MENUBARBREAK.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrPopup, LPCSTR text);
// Inserts an item before the one at position (MF_BYPOSITION) or with that command number;
// a position past the end appends.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, LPCSTR text);
// Removes an item; DeleteMenu also destroys a popup it held, RemoveMenu gives it back to the
// caller.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// Changes an item's text and command number (flags as for AppendMenu, plus MF_BYPOSITION).
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, std::uintptr_t idOrPopup, LPCSTR text);

// The menu bar of a top-level window (0 if none). SetMenu gives the window a new bar (the old
// one is not destroyed) and redraws the frame; the window owns the bar from then on.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);

// The popup at position pos, or 0 if that item is not a popup.
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// The command number at pos; 0 for a separator, -1 (as UINT) for a popup or no such item.
UINT GetMenuItemID(HMENU menu, int pos);
// Copies the item's text (with its '&' and tab part) into out (at most max - 1 bytes and a
// terminating 0); returns the bytes copied, 0 if there is no such item. out null: the length.
int GetMenuString(HMENU menu, UINT item, LPSTR out, int max, UINT flags);
// The item's MF_ flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR ...); for a
// popup the item count in the high byte as the platform does. -1 (as UINT) if there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED on an item (MF_BYCOMMAND or MF_BYPOSITION). Takes
// effect at once, also on an open popup and in the accelerators' grayed rule. Returns the
// previous state (MF_ENABLED / MF_GRAYED / MF_DISABLED), or -1 if there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Sets MF_CHECKED or MF_UNCHECKED; returns the previous one, or -1 (as DWORD) if none.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);

// Shows menu as a popup at the screen point (x, y), its top-left corner there (moved to stay
// on the screen), and tracks it modally; the chosen command goes to owner as WM_COMMAND. flags
// and reserved are ignored; rect (may be null) is ignored. TRUE unless the menu is bad.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// ---- Accelerators -------------------------------------------------------------------------
// One accelerator: a virtual key (fVirt has FVIRTKEY, combined with FSHIFT, FCONTROL, FALT) or
// a character code (no FVIRTKEY: key is the WM_CHAR code, Ctrl+O arrives as 15), and the command
// it sends.
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// The table registered under name (sys::RegisterAcceleratorTable); 0 if there is none. The
// handle stays valid for the whole run; nothing needs to free it.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// If msg is a key (WM_KEYDOWN / WM_SYSKEYDOWN for virtual keys, WM_CHAR / WM_SYSCHAR for
// character codes) matching an entry of table, sends hwnd WM_COMMAND (wParam = the command,
// lParam = MAKECMDLPARAM(0, 1)) and returns 1, unless hwnd's menu has that command grayed or
// disabled: then nothing is sent and 1 is still returned (the key is used up). 0 otherwise.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

namespace sys {

// ---- Resources as data ---------------------------------------------------------------------
// One item of a menu template: text with '&' and an optional "\t" part, its command number and
// MF_ flags (MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_MENUBARBREAK). A non-empty popup list
// makes the item a popup (MF_POPUP is then implied and id unused).
struct MenuItemTemplate {
    // A command item ({"&Open...", 24332}, {"&IFFT", 301, MF_GRAYED}).
    MenuItemTemplate(const char* text = "", UINT id = 0, UINT flags = 0)
        : text(text), id(id), flags(flags) {}
    // A popup ({"&File", {{"&Open...", 24332}, ...}}).
    MenuItemTemplate(const char* text, std::vector<MenuItemTemplate> popup, UINT flags = 0)
        : text(text), flags(flags), popup(std::move(popup)) {}
    static MenuItemTemplate Separator() { return MenuItemTemplate("", 0, MF_SEPARATOR); }

    const char* text;
    UINT id = 0;
    UINT flags = 0;
    std::vector<MenuItemTemplate> popup;
};
// Registers a menu template under name (replacing one of the same name). items are the
// top-level entries: for a menu bar, its popups.
void RegisterMenuResource(const std::string& name, std::vector<MenuItemTemplate> items);
// Registers an accelerator table under name (replacing one of the same name; existing handles
// then see the new entries).
void RegisterAcceleratorTable(const std::string& name, std::vector<ACCEL> entries);

// ---- For tests and the driver -------------------------------------------------------------
// An item's text as the user reads it: without the '&' marks and without the tab part.
std::string MenuItemLabel(const std::string& text);
// Finds the item reached by a path of labels "Popup>Item" in menu; returns the menu that holds
// it and its position, or false.
bool FindMenuPath(HMENU menu, const std::string& path, HMENU* holder, int* pos);
// True while a menu loop runs (a menu is open or the bar is entered from the keyboard).
bool MenuIsTracking();
// The open popup windows, outermost first (empty when no menu is open).
std::vector<HWND> OpenMenuPopups();
// Registers the menu popup class, MDICLIENT and the menu bar hooks. Idempotent; called by
// RegisterSystemClasses.
void RegisterMenuModule();
// The boxes a maximised MDI child puts into its frame's menu bar, as bar positions.
constexpr int kBarChildSysMenu = -2;  // the child's system-menu box
constexpr int kBarChildRestore = -3;  // the child's restore box
// Screen rectangle of the bar title at position pos of hwnd's menu bar as last laid out (pos may
// be one of the box codes above); an empty rectangle if there is none.
RECT MenuBarItemRect(HWND hwnd, int pos);

}  // namespace sys
