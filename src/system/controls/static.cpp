// The STATIC class: text (left, centred, right, or one simple line) and icons. A static paints
// its background with the dialog face colour and repaints itself when its text changes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlcommon.h"
#include "system/controls/ctlstyles.h"
#include "system/gdi/cursor.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/nonclient.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/show.h"
#include "system/window/window.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys::ctl {

namespace {

struct Static {
    HICON icon = nullptr;
};

StateTable<Static>& Statics() {
    static StateTable<Static> table;
    return table;
}

DWORD KindOf(HWND hwnd) {
    return StyleOf(hwnd) & SS_TYPEMASK;
}

UINT TextFormat(DWORD style) {
    UINT prefix = (style & SS_NOPREFIX) ? UINT{DT_NOPREFIX} : 0u;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return DT_CENTER | DT_WORDBREAK | prefix;
        case SS_RIGHT:
            return DT_RIGHT | DT_WORDBREAK | prefix;
        case SS_SIMPLE:
            return DT_LEFT | DT_SINGLELINE | prefix;
        default:
            return DT_LEFT | DT_WORDBREAK | prefix;
    }
}

// A text static's pixels follow from its text, size, style and two colours alone (the face
// is filled first), so a rendering seen whole on the screen is kept and copied back for the
// next paint with the same, through the clip. The progress percentages repeat this way.
struct Renderings {
    static constexpr std::size_t kMost = 512;
    std::unordered_map<std::string, std::vector<std::uint32_t>> kept;
    std::string key;  // the key of the paint in hand, kept to reuse its storage
};

Renderings& KeptRenderings() {
    static Renderings r;
    return r;
}

void PaintText(HWND hwnd, HDC dc, const RECT& client) {
    // A static keeps its text where the default procedure puts it.
    const std::string& text = sys::WindowText(hwnd);
    const COLORREF ink = GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const UINT format = TextFormat(StyleOf(hwnd));
    Renderings& r = KeptRenderings();
    std::string& key = r.key;
    key.assign(text);
    key.push_back('\0');
    for (std::uint32_t v : {std::uint32_t(client.right), std::uint32_t(client.bottom),
                            std::uint32_t(format), std::uint32_t(ink), std::uint32_t(face)}) {
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    if (auto it = r.kept.find(key);
        it != r.kept.end() && sys::gdi::WriteRect(dc, client, it->second)) {
        return;
    }
    Fill(dc, client, COLOR_BTNFACE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    RECT box = client;
    DrawText(dc, text.c_str(), -1, &box, format);
    std::vector<std::uint32_t> pixels;
    if (sys::gdi::ReadWholeRect(dc, client, pixels)) {
        if (r.kept.size() >= Renderings::kMost) {
            r.kept.clear();
        }
        r.kept.insert_or_assign(key, std::move(pixels));
    }
}

void Paint(HWND hwnd, const Static& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    if (KindOf(hwnd) != SS_ICON) {
        PaintText(hwnd, dc, client);
    } else {
        Fill(dc, client, COLOR_BTNFACE);
        if (s.icon) {
            DrawIcon(dc, 0, 0, s.icon);
        }
    }
    EndPaint(hwnd, &ps);
}

// The application's icons belong to the program, whichever module asks for them; a null
// instance names only the built-in ones. So a static made without an instance (as dialog
// templates make them) asks on behalf of the application first, then for a built-in.
HICON FindIcon(HWND hwnd, LPCSTR name) {
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(hwnd, GWL_HINSTANCE));
    if (!instance) {
        instance = reinterpret_cast<HINSTANCE>(std::uintptr_t{1});
    }
    HICON icon = LoadIcon(instance, name);
    return icon ? icon : LoadIcon(nullptr, name);
}

// An icon static shows the icon its text names; a text that names none shows nothing.
void LoadNamedIcon(HWND hwnd, Static& s, LPCSTR name) {
    if (KindOf(hwnd) == SS_ICON) {
        s.icon = (name && *name) ? FindIcon(hwnd, name) : nullptr;
    }
}

HICON SetIcon(HWND hwnd, Static& s, HICON icon) {
    HICON old = s.icon;
    s.icon = icon;
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

LRESULT Create(HWND hwnd, Static& s, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    LoadNamedIcon(hwnd, s, cs ? cs->lpszName : nullptr);
    return r;
}

LRESULT StaticMessage(HWND hwnd, Static& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE:
            return Create(hwnd, s, wParam, lParam);
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            LoadNamedIcon(hwnd, s, reinterpret_cast<LPCSTR>(lParam));
            // A text static shows its new text at once, as the platform's do, when that gives
            // what its next paint would (once something may see it: a percentage that changes
            // again first is painted once); otherwise the text waits for that paint.
            if (KindOf(hwnd) != SS_ICON && sys::CanPaintAtOnce(hwnd)) {
                sys::OwePaint(hwnd, [hwnd] {
                    RECT client;
                    GetClientRect(hwnd, &client);
                    HDC dc = GetDC(hwnd);
                    PaintText(hwnd, dc, client);
                    ReleaseDC(hwnd, dc);
                });
            } else {
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return r;
        }
        case STM_SETICON:
            return reinterpret_cast<LRESULT>(SetIcon(hwnd, s, reinterpret_cast<HICON>(wParam)));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s.icon);
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Statics().dispatch(hwnd, msg, wParam, lParam, StaticMessage);
}

}  // namespace sys::ctl
