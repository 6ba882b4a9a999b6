// The menu bar of a top-level window: layout, drawing, and the hooks that the window manager
// calls for it.
#include <algorithm>
#include <cstdint>
#include <map>

#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/menu/menuinternal.h"
#include "system/shell/mdi.h"
#include "system/window/mdimsgs.h"
#include "system/window/metrics.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/winlayer.h"

namespace sys {

// Turns a window's menu into slots, rectangles in window coordinates, and draws and hit-tests the
// bar from them. LayOutBar computes the slots afresh on each call; only the bar's outer rectangle
// is remembered, when HookDrawBar stores it in BarRects, so clicks, redraws and MenuBarItemRect
// work from the last drawn position. Clicks and keys come in through the hooks that
// InstallMenuBarHooks hands over, and end in TrackBar, a system menu or a restore message. The
// pointer SlotAt returns points into the caller's vector, which must outlive it.
const BarSlot* SlotAt(const std::vector<BarSlot>& slots, HWND hwnd, POINT screen) {
    POINT origin = WindowOrigin(hwnd);
    POINT p{screen.x - origin.x, screen.y - origin.y};
    for (const BarSlot& s : slots) {
        if (PtInRect(&s.rect, p)) {
            return &s;
        }
    }
    return nullptr;
}

namespace {

// Space left and right of a bar title's text.
constexpr int kBarPadX = 8;
// Row height when the window manager reports none.
constexpr int kDefaultRowHeight = 20;

// The entry of a destroyed window stays here until RedrawBarsShowing next sweeps the map, so users
// that draw check IsWindow first.
std::map<HWND, RECT>& BarRects() {
    static std::map<HWND, RECT> rects;
    return rects;
}

// Holds the screen DC for one measurement and releases it at the end of the scope. A copy would
// release the same DC twice, so use it only as a local.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { ReleaseDC(nullptr, dc); }
};

// The bar's rows: titles left to right, wrapping when a row is full.
void PlaceTitles(const MenuData& data, const RECT& bar, int startX, std::vector<BarSlot>* out) {
    int row = MenuRowHeight();
    int x = startX;
    int y = bar.top;
    for (std::size_t i = 0; i < data.items.size(); ++i) {
        const MenuItem& it = data.items[i];
        // A title of 30 pixels takes 46: 8 of padding on each side. A separator is just an 8 pixel
        // gap.
        int w = it.separator() ? kBarPadX : MenuTextWidth(MenuLeftText(it.text)) + 2 * kBarPadX;
        bool breakHere = (it.flags & MF_MENUBARBREAK) != 0;
        // In a bar from 0 to 100, titles of 46 pixels sit at 0 and 46; the third would end at 138,
        // so it starts the second row at 0. The test against bar.left keeps a title wider than the
        // whole bar, or a break flag on the first title, from leaving an empty row above.
        if ((x + w > bar.right || breakHere) && x > bar.left) {
            x = bar.left;
            y += row;
        }
        out->push_back(BarSlot{RECT{x, y, x + w, y + row}, static_cast<int>(i)});
        x += w;
    }
}

void FillBox(HDC dc, const RECT& r, int color) {
    // FillRect accepts a system colour index plus one in place of a brush handle; the one keeps
    // colour 0 from looking like a null brush.
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(color + 1)));
}

// A maximised child's system-menu box: a short bar, as on the child's own caption.
void DrawSysBox(HDC dc, const RECT& r) {
    FillBox(dc, r, COLOR_BTNFACE);
    int h = r.bottom - r.top;
    // In a box 20 pixels high the dash fills rows 9 to 11, inset 4 pixels at each side.
    RECT dash{r.left + 4, r.top + h / 2 - 1, r.right - 4, r.top + h / 2 + 2};
    FillBox(dc, dash, COLOR_BTNTEXT);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// The restore box: a small triangle up above a triangle down.
void DrawRestoreBox(HDC dc, const RECT& r) {
    FillBox(dc, r, COLOR_BTNFACE);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    // Row k is 2k + 1 pixels wide. The upper triangle grows from its tip at cy - 6 to 7 pixels at
    // cy - 3; the lower one mirrors it, from its tip at cy + 5 back to cy + 2.
    for (int k = 0; k < 4; ++k) {
        RECT up{cx - k, cy - 6 + k, cx + k + 1, cy - 5 + k};
        RECT down{cx - k, cy + 5 - k, cx + k + 1, cy + 6 - k};
        FillBox(dc, up, COLOR_BTNTEXT);
        FillBox(dc, down, COLOR_BTNTEXT);
    }
}

void DrawTitle(HDC dc, const MenuItem& it, const RECT& r, bool lit) {
    FillBox(dc, r, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
    if (it.separator()) {
        return;
    }
    // Inactive is tested before lit, so a grayed title keeps its gray text even on the highlight
    // colour.
    int color = it.inactive() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    int y = r.top + (r.bottom - r.top - MenuTextHeight()) / 2;
    DrawMenuLabel(dc, r.left + kBarPadX, y, it.text, GetSysColor(color));
}

// What the bar's layout depends on: its window, menu, width, the maximised MDI child whose
// boxes it shows, and every title and flag of its items.
struct BarKey {
    HWND hwnd = nullptr;
    HMENU menu = nullptr;
    int width = 0;
    HWND child = nullptr;
    // A hash stands in for the texts and flags, so comparing keys needs no copy of the menu.
    // Command numbers are left out because they do not affect the layout.
    std::uint64_t items = 0;
    bool operator==(const BarKey&) const = default;
};

std::uint64_t ItemsSignature(const MenuData& data) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const MenuItem& item : data.items) {
        mix(item.flags);
        // The length goes in before the characters so that the boundary between two texts counts:
        // "ab", "c" and "a", "bc" give different sequences.
        mix(item.text.size());
        for (char c : item.text) {
            mix(static_cast<unsigned char>(c));
        }
    }
    return h;
}

int HookBarHeight(HWND hwnd, int width) {
    HMENU menu = GetMenu(hwnd);
    MenuData* data = MenuOf(menu);
    if (!menu || !data) {
        return 0;
    }
    // Every client-area query asks for the height; the layout is made again only when
    // something it depends on changed.
    static BarKey lastKey;
    // There is one cache entry for all windows: two windows asking in turn each replace the
    // other's. The empty initial key matches nothing, since a real key has a non-null menu.
    static int lastHeight = 0;
    const BarKey key{hwnd, menu, width, MaximizedMdiChild(hwnd), ItemsSignature(*data)};
    if (key == lastKey) {
        return lastHeight;
    }
    // The rectangle's bottom can be 0 because LayOutBar reads only left, top and right.
    std::vector<BarSlot> slots = LayOutBar(hwnd, RECT{0, 0, width, 0});
    // Starting from one row gives a menu without items a bar of normal height.
    int bottom = MenuRowHeight();
    for (const BarSlot& s : slots) {
        bottom = std::max(bottom, static_cast<int>(s.rect.bottom));
    }
    lastKey = key;
    // Two rows of 20 give 41. HookDrawBar paints the line into that last pixel row.
    lastHeight = bottom + 1;  // and the line below the bar
    return lastHeight;
}

void HookDrawBar(HWND hwnd, HDC dc, const RECT& bar) {
    // Stored before the menu check, so the position is known even if there is nothing to draw.
    // RedrawBar passes this very map entry as bar; the reference holds because map entries do not
    // move.
    BarRects()[hwnd] = bar;
    MenuData* data = MenuOf(GetMenu(hwnd));
    if (!data) {
        return;
    }
    FillBox(dc, bar, COLOR_MENU);
    // With no loop running this is -1, which matches no slot, as the box codes are -2 and -3.
    int lit = HighlightedBarItem(hwnd);
    for (const BarSlot& s : LayOutBar(hwnd, bar)) {
        // The box codes must be sorted out before pos is used as an index into the items, since
        // they are negative.
        if (s.pos == kBarChildSysMenu) {
            DrawSysBox(dc, s.rect);
        } else if (s.pos == kBarChildRestore) {
            DrawRestoreBox(dc, s.rect);
        } else {
            DrawTitle(dc, data->items[std::size_t(s.pos)], s.rect, s.pos == lit);
        }
    }
    RECT line{bar.left, bar.bottom - 1, bar.right, bar.bottom};
    FillBox(dc, line, COLOR_WINDOWFRAME);
}

void HookClickBar(HWND hwnd, POINT screen) {
    // While a menu is open its loop handles presses on the bar itself, and a second loop must not
    // start inside it.
    if (MenuIsTracking()) {
        return;
    }
    std::vector<BarSlot> slots = LayOutBar(hwnd, LastBarRect(hwnd));
    const BarSlot* s = SlotAt(slots, hwnd, screen);
    if (!s) {
        return;
    }
    HWND child = MaximizedMdiChild(hwnd);
    if (s->pos == kBarChildSysMenu && child) {
        POINT origin = WindowOrigin(hwnd);
        // Slots are in window coordinates and menus open at screen points, so the window's origin
        // is added. The menu drops from the box's lower left corner.
        ShowSystemMenu(child, POINT{origin.x + s->rect.left, origin.y + s->rect.bottom});
    } else if (s->pos == kBarChildRestore && child) {
        // The message goes to the child's parent, the MDI client, with the child named in wParam.
        SendMessage(GetParent(child), WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
    } else if (s->pos >= 0) {
        TrackBar(hwnd, s->pos, true, screen, true);
    }
}

void HookKeyBar(HWND hwnd, int vk) {
    // A key typed in a child (an MDI document, a control) enters its top-level window's bar.
    while (hwnd && !GetMenu(hwnd) && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
        hwnd = GetParent(hwnd);
    }
    MenuData* data = MenuOf(GetMenu(hwnd));
    if (!data || MenuIsTracking()) {
        return;
    }
    // A key code of 0 means entering the bar without a letter: the first title is lit but no popup
    // opens, and an empty bar is entered with nothing lit.
    if (vk == 0) {
        TrackBar(hwnd, data->items.empty() ? -1 : 0, false, POINT{}, false);
        return;
    }
    int pos = FindMnemonic(data->items, vk);
    // A letter that matches no title is ignored and no loop starts.
    if (pos >= 0) {
        TrackBar(hwnd, pos, true, POINT{}, false);
    }
}

}  // namespace

int MenuTextWidth(const std::string& s) {
    // Measures s exactly as given, so callers strip '&' and the tab part first. No font is
    // selected here or in DrawMenuLabel; choosing one in only one place would make measured and
    // drawn widths differ.
    ScreenDC sdc;
    SIZE size;
    GetTextExtentPoint(sdc.dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
}

int MenuTextHeight() {
    ScreenDC sdc;
    TEXTMETRIC tm;
    GetTextMetrics(sdc.dc, &tm);
    return tm.tmHeight;
}

int MenuRowHeight() {
    int h = GetSystemMetrics(SM_CYMENU);
    // A row height of 0 would put wrapped rows on top of each other and give popup items no area
    // to hit.
    return h > 0 ? h : kDefaultRowHeight;
}

void DrawMenuLabel(HDC dc, int x, int y, const std::string& text, COLORREF color) {
    std::string label = MenuLeftText(text);
    // The transparent mode and text colour stay set on return. DrawItem relies on this when it
    // draws the accelerator text right after the label.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    TextOut(dc, x, y, label.c_str(), static_cast<int>(label.size()));
    int at = MnemonicIndex(text);
    if (at < 0) {
        return;
    }
    // The letter's place in the label: the label drops one '&' per "&x" before it.
    std::string before = MenuLeftText(text.substr(0, std::size_t(at - 1)));
    // For "E&xit" at is 2, the index of 'x' in the raw text. The text before the '&' is "E", so
    // the underline starts at the width of "E" and is as wide as 'x'.
    SIZE pre, ch;
    GetTextExtentPoint(dc, before.c_str(), static_cast<int>(before.size()), &pre);
    GetTextExtentPoint(dc, &text[std::size_t(at)], 1, &ch);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    HBRUSH brush = CreateSolidBrush(color);
    RECT line{x + pre.cx, y + tm.tmAscent + 1, x + pre.cx + ch.cx, y + tm.tmAscent + 2};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

std::vector<BarSlot> LayOutBar(HWND hwnd, const RECT& bar) {
    std::vector<BarSlot> slots;
    MenuData* data = MenuOf(GetMenu(hwnd));
    if (!data) {
        return slots;
    }
    int row = MenuRowHeight();
    bool child = MaximizedMdiChild(hwnd) != nullptr;
    int startX = bar.left;
    if (child) {
        // The system-menu box comes first, a square one row wide, and the titles start to its
        // right. Wrapped rows begin at bar.left again, below the box.
        slots.push_back(
            BarSlot{RECT{bar.left, bar.top, bar.left + row, bar.top + row}, kBarChildSysMenu});
        startX += row;
    }
    PlaceTitles(*data, bar, startX, &slots);
    if (child) {
        // The restore box shares the row of the last slot. With a child, slots is not empty even
        // if the menu has no items, as the system-menu box is already in it.
        int y = slots.back().rect.top;
        slots.push_back(BarSlot{RECT{bar.right - row, y, bar.right, y + row}, kBarChildRestore});
    }
    return slots;
}

RECT LastBarRect(HWND hwnd) {
    auto it = BarRects().find(hwnd);
    return it == BarRects().end() ? RECT{} : it->second;
}

void RedrawBar(HWND hwnd) {
    auto it = BarRects().find(hwnd);
    if (it == BarRects().end() || !IsWindow(hwnd)) {
        return;
    }
    // Slots are in window coordinates, so a window DC is needed; a client DC would start below the
    // bar.
    HDC dc = GetWindowDC(hwnd);
    HookDrawBar(hwnd, dc, it->second);
    ReleaseDC(hwnd, dc);
}

void RedrawBarsShowing(HMENU menu) {
    // The windows are gathered first and drawn afterwards, because drawing writes to the map being
    // walked. The walk also drops the entries of destroyed windows.
    std::vector<HWND> shown;
    for (auto it = BarRects().begin(); it != BarRects().end();) {
        if (!IsWindow(it->first)) {
            it = BarRects().erase(it);
            continue;
        }
        if (GetMenu(it->first) == menu) {
            shown.push_back(it->first);
        }
        ++it;
    }
    for (HWND w : shown) {
        RedrawBar(w);
    }
}

RECT MenuBarItemRect(HWND hwnd, int pos) {
    for (const BarSlot& s : LayOutBar(hwnd, LastBarRect(hwnd))) {
        // pos is compared with the slot's own number, not its index in the list, so the box codes
        // are found as well.
        if (s.pos == pos) {
            POINT o = WindowOrigin(hwnd);
            RECT r = s.rect;
            OffsetRect(&r, o.x, o.y);
            return r;
        }
    }
    return RECT{};
}

void InstallMenuBarHooks() {
    MenuBarHooks hooks;
    hooks.barHeight = &HookBarHeight;
    // Tests only for a handle, while barHeight also looks up the menu's data and reports 0 when
    // there is none.
    hooks.hasBar = [](HWND hwnd) { return GetMenu(hwnd) != nullptr; };
    hooks.drawBar = &HookDrawBar;
    hooks.clickBar = &HookClickBar;
    hooks.keyBar = &HookKeyBar;
    hooks.systemMenu = &ShowSystemMenu;
    SetMenuBarHooks(hooks);
}

}  // namespace sys
