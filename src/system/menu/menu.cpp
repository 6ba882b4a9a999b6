// Menus as data: handles, items, templates, and the calls that read and change them.
#include <cassert>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "system/core/resource.h"
#include "system/menu/menu.h"
#include "system/menu/menuinternal.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace sys {

namespace {

// Menu handles count up from here; they are never reused.
constexpr std::uintptr_t kFirstMenuHandle = 0x4D000;

// Menus and window menus are looked up at every client-area query of a top-level window, so
// they are hashed.
struct MenuStore {
    // Owns the menu data. A MenuData pointer stays good while other menus are added or destroyed,
    // until its own entry is erased.
    std::unordered_map<std::uintptr_t, std::unique_ptr<MenuData>> menus;
    std::uintptr_t next = kFirstMenuHandle;
    // A null value is meaningful: SetMenu took the menu away, and GetMenu must not fall back to
    // the one given at creation.
    std::unordered_map<HWND, HMENU> windowMenus;
    std::map<std::string, std::vector<MenuItemTemplate>> templates;
};

MenuStore& Store() {
    static MenuStore store;
    return store;
}

HMENU NewMenu() {
    MenuStore& s = Store();
    std::uintptr_t h = s.next++;
    s.menus[h] = std::make_unique<MenuData>();
    return reinterpret_cast<HMENU>(h);
}

// Null text becomes an empty string, and longer text is cut to kMaxMenuText characters.
std::string CutText(LPCSTR text) {
    std::string s = text ? text : "";
    if (s.size() > std::size_t(kMaxMenuText)) {
        s.resize(kMaxMenuText);
    }
    return s;
}

MenuItem MakeItem(UINT flags, std::uintptr_t idOrPopup, LPCSTR text) {
    MenuItem item;
    // MF_BYPOSITION tells a call how to find an item and is no property of the item, so it is not
    // stored.
    item.flags = flags & ~MF_BYPOSITION;
    // A separator takes neither text nor id nor popup; whatever the caller passed for them is
    // ignored.
    if (flags & MF_SEPARATOR) {
        return item;
    }
    item.text = CutText(text);
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        assert(MenuOf(item.popup) && "AppendMenu: MF_POPUP needs a live menu handle");
    } else {
        item.id = static_cast<UINT>(idOrPopup);
    }
    return item;
}

HMENU BuildFromTemplate(const std::vector<MenuItemTemplate>& items) {
    HMENU menu = NewMenu();
    for (const MenuItemTemplate& t : items) {
        if (!t.popup.empty()) {
            // The submenu is built first because the parent's item needs a live handle to point
            // at.
            HMENU sub = BuildFromTemplate(t.popup);
            // MF_SEPARATOR is cleared because MakeItem returns early for separators and would drop
            // the submenu handle.
            AppendMenu(menu, (t.flags & ~MF_SEPARATOR) | MF_POPUP,
                       reinterpret_cast<std::uintptr_t>(sub), t.text);
        } else {
            AppendMenu(menu, t.flags, t.id, t.text);
        }
    }
    return menu;
}

// Splits "A>B>C" at '>'.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '>') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part has no '>' after it. An empty path therefore gives one empty part, and "A>"
    // gives "A" and an empty one.
    parts.push_back(cur);
    return parts;
}

// Gives the index of the first item whose label, without '&' marks and shortcut text, equals the
// one asked for, or -1.
int FindLabel(const MenuData& data, const std::string& label) {
    for (std::size_t i = 0; i < data.items.size(); ++i) {
        const MenuItem& it = data.items[i];
        if (!it.separator() && MenuItemLabel(it.text) == label) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

// Null, unknown and destroyed handles all give null. Since handles are not reused, a stale one
// cannot reach a newer menu.
MenuData* MenuOf(HMENU menu) {
    if (menu == nullptr) {
        return nullptr;
    }
    auto& menus = Store().menus;
    auto it = menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == menus.end() ? nullptr : it->second.get();
}

// By position only this menu is looked at; by command the search goes depth first through the
// submenus in item order. The result points into the holder's item vector, so adding or removing
// items there invalidates it. The holder is written only on success.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* holder) {
    MenuData* data = MenuOf(menu);
    if (!data) {
        return nullptr;
    }
    if (flags & MF_BYPOSITION) {
        if (item >= data->items.size()) {
            return nullptr;
        }
        if (holder) {
            *holder = menu;
        }
        return &data->items[item];
    }
    for (MenuItem& it : data->items) {
        // A popup item is searched but never matched by id, so the item that opens a submenu can
        // be reached only by position.
        if (it.popup) {
            if (MenuItem* found = FindMenuItem(it.popup, item, flags, holder)) {
                return found;
            }
        } else if (!it.separator() && it.id == item) {
            if (holder) {
                *holder = menu;
            }
            return &it;
        }
    }
    return nullptr;
}

// Gives the index of the character after the first single '&', or -1; "&&" is a literal ampersand.
// In "Save && E&xit" the pair at 5 and 6 is skipped and the '&' at 9 gives 10, the 'x'. Text after
// a tab is not searched.
int MnemonicIndex(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return static_cast<int>(i + 1);
            }
            ++i;
        }
    }
    return -1;
}

// Drops the '&' marks and stops at the tab: "Save && E&xit\tAlt+F4" becomes "Save & Exit". A lone
// '&' at the very end is kept.
std::string MenuLeftText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // An '&' just before the tab must not carry the tab into the label.
            if (text[i] == '\t') {
                break;
            }
        }
        out += text[i];
    }
    return out;
}

std::string MenuRightText(const std::string& text) {
    std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The first item with this mnemonic wins, whatever the case. The cast keeps characters above 127
// from reaching toupper as negative values, which it does not accept.
int FindMnemonic(const std::vector<MenuItem>& items, int ch) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        int at = MnemonicIndex(items[i].text);
        if (at >= 0 &&
            std::toupper(static_cast<unsigned char>(items[i].text[at])) == std::toupper(ch)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string MenuItemLabel(const std::string& text) {
    return MenuLeftText(text);
}

// For "File>Open" it finds "File" in the given menu, steps into its popup and finds "Open" there.
// The outputs are written only on success.
bool FindMenuPath(HMENU menu, const std::string& path, HMENU* holder, int* pos) {
    std::vector<std::string> parts = SplitPath(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        MenuData* data = MenuOf(menu);
        int at = data ? FindLabel(*data, parts[i]) : -1;
        if (at < 0) {
            return false;
        }
        if (i + 1 == parts.size()) {
            *holder = menu;
            *pos = at;
            return true;
        }
        // If this item has no popup, the next round finds no menu data and the path fails.
        menu = data->items[at].popup;
    }
    return false;
}

void RegisterMenuResource(const std::string& name, std::vector<MenuItemTemplate> items) {
    // Menus already loaded from an earlier template of this name are separate copies and stay as
    // they are.
    Store().templates[name] = std::move(items);
}

}  // namespace sys

using sys::FindMenuItem;
using sys::MenuData;
using sys::MenuItem;
using sys::MenuOf;

HMENU CreateMenu() {
    return sys::NewMenu();
}

HMENU CreatePopupMenu() {
    return sys::NewMenu();
}

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    auto& templates = sys::Store().templates;
    auto it = templates.find(sys::ResourceKey(name));
    // Each call builds a new tree of menus, so changing one loaded menu leaves the template and
    // other loads alone.
    return it == templates.end() ? nullptr : sys::BuildFromTemplate(it->second);
}

BOOL DestroyMenu(HMENU menu) {
    MenuData* data = MenuOf(menu);
    if (!data) {
        return FALSE;
    }
    // The popup handles are copied out first because the erase below frees the items that hold
    // them.
    std::vector<HMENU> popups;
    for (const MenuItem& it : data->items) {
        if (it.popup) {
            popups.push_back(it.popup);
        }
    }
    sys::Store().menus.erase(reinterpret_cast<std::uintptr_t>(menu));
    // This menu is already out of the store here, so a popup that leads back to it just gets FALSE
    // and the recursion ends.
    for (HMENU p : popups) {
        DestroyMenu(p);
    }
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrPopup, LPCSTR text) {
    MenuData* data = MenuOf(menu);
    if (!data) {
        return FALSE;
    }
    data->items.push_back(sys::MakeItem(flags, idOrPopup, text));
    sys::MenuChanged(menu);
    return TRUE;
}

// By command, the new item goes in front of the item with that id, in whichever submenu holds it;
// if there is none, it is appended to the given menu. By position, it goes into the given menu
// itself.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, LPCSTR text) {
    HMENU holder = menu;
    std::size_t at = position;
    if (!(flags & MF_BYPOSITION)) {
        MenuItem* found = FindMenuItem(menu, position, flags, &holder);
        if (!found) {
            return AppendMenu(menu, flags, idOrPopup, text);
        }
        // The pointer is turned into an index: an id found at index 2 puts the new item at 2 and
        // moves the old one to 3.
        at = static_cast<std::size_t>(found - MenuOf(holder)->items.data());
    }
    MenuData* data = MenuOf(holder);
    if (!data) {
        return FALSE;
    }
    // A position past the end means append.
    at = std::min(at, data->items.size());
    data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at),
                       sys::MakeItem(flags, idOrPopup, text));
    sys::MenuChanged(holder);
    return TRUE;
}

namespace {

BOOL TakeOut(HMENU menu, UINT item, UINT flags, bool destroyPopup) {
    HMENU holder = nullptr;
    MenuItem* found = FindMenuItem(menu, item, flags, &holder);
    if (!found) {
        return FALSE;
    }
    MenuData* data = MenuOf(holder);
    // The popup must be read before the erase, after which the pointer no longer refers to this
    // item.
    HMENU popup = found->popup;
    data->items.erase(data->items.begin() + (found - data->items.data()));
    if (destroyPopup && popup) {
        DestroyMenu(popup);
    }
    sys::MenuChanged(holder);
    return TRUE;
}

}  // namespace

// Destroys the item's submenu as well, with everything below it.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    return TakeOut(menu, item, flags, true);
}

// The submenu stays alive, so the caller can attach it elsewhere or must destroy it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return TakeOut(menu, item, flags, false);
}

// The whole item is replaced, flags included: a check mark or grayed state is lost unless it is
// passed again.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, std::uintptr_t idOrPopup, LPCSTR text) {
    HMENU holder = nullptr;
    MenuItem* found = FindMenuItem(menu, item, flags, &holder);
    if (!found) {
        return FALSE;
    }
    *found = sys::MakeItem(flags, idOrPopup, text);
    sys::MenuChanged(holder);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    auto& wm = sys::Store().windowMenus;
    auto it = wm.find(hwnd);
    if (it != wm.end()) {
        // An entry here decides alone, even when its menu has been destroyed since; the result is
        // then null.
        return MenuOf(it->second) ? it->second : nullptr;
    }
    // A top-level window made with a menu keeps it where a child keeps its id.
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        return nullptr;
    }
    auto menu = reinterpret_cast<HMENU>(GetWindowLongPtr(hwnd, GWL_ID));
    // The value may be something other than a menu handle, so it counts only if the store knows
    // it.
    return MenuOf(menu) ? menu : nullptr;
}

// A null menu takes the bar away, while a handle that is not live is refused. The menu that was
// set before is not destroyed.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (menu && !MenuOf(menu))) {
        return FALSE;
    }
    sys::Store().windowMenus[hwnd] = menu;
    // The bar's height may change: let the window manager lay the frame out again.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DrawMenuBar(hwnd);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    MenuItem* it = pos < 0 ? nullptr : FindMenuItem(menu, UINT(pos), MF_BYPOSITION);
    // Null means either no such position or an item without a submenu.
    return it ? it->popup : nullptr;
}

int GetMenuItemCount(HMENU menu) {
    MenuData* data = MenuOf(menu);
    // A dead handle gives -1, which keeps it apart from an empty menu's 0.
    return data ? static_cast<int>(data->items.size()) : -1;
}

// A popup item has no id and gives UINT(-1), as does a missing position; a separator gives 0.
UINT GetMenuItemID(HMENU menu, int pos) {
    MenuItem* it = pos < 0 ? nullptr : FindMenuItem(menu, UINT(pos), MF_BYPOSITION);
    if (!it || it->popup) {
        return UINT(-1);
    }
    return it->separator() ? 0 : it->id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR out, int max, UINT flags) {
    MenuItem* it = FindMenuItem(menu, item, flags);
    if (!it) {
        return 0;
    }
    int n = static_cast<int>(it->text.size());
    // Without a buffer the call reports the full length, not counting the terminating zero.
    if (!out) {
        return n;
    }
    if (max <= 0) {
        return 0;
    }
    // One place is kept for the zero: with max 5, "Open file" is copied as "Open" and 4 is
    // returned.
    n = std::min(n, max - 1);
    std::memcpy(out, it->text.data(), std::size_t(n));
    out[n] = 0;
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* it = FindMenuItem(menu, item, flags);
    if (!it) {
        return UINT(-1);
    }
    if (it->popup) {
        UINT count = static_cast<UINT>(GetMenuItemCount(it->popup));
        // For a popup the second byte carries the item count: three items, enabled and unchecked,
        // give 0x0310. Only the low eight bits of the count fit.
        return ((count & 0xFF) << 8) | (it->flags & 0xFF) | MF_POPUP;
    }
    return it->flags;
}

// Returns the earlier grayed and disabled bits, or -1 if there is no such item. MF_ENABLED is
// zero, so passing neither bit enables the item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    MenuItem* it = FindMenuItem(menu, item, flags, &holder);
    if (!it) {
        return -1;
    }
    int previous = static_cast<int>(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    // MenuChanged is called only for a real change, so setting the same state repeatedly costs no
    // update.
    if (previous != static_cast<int>(it->flags & (MF_GRAYED | MF_DISABLED))) {
        sys::MenuChanged(holder);
    }
    return previous;
}

// Works like EnableMenuItem for the check mark: MF_UNCHECKED is zero, so leaving out MF_CHECKED
// clears it.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    MenuItem* it = FindMenuItem(menu, item, flags, &holder);
    if (!it) {
        return DWORD(-1);
    }
    DWORD previous = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    if (previous != (it->flags & MF_CHECKED)) {
        sys::MenuChanged(holder);
    }
    return previous;
}
