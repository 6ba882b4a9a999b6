// Drawing the non-client area: frames, caption with its boxes, the menu bar (through the
// menu module's hook), window scroll bars, and minimised windows as their icons.
#include <algorithm>
#include <functional>

#include "system/backends/backend.h"
#include "system/core/screen.h"
#include "system/gdi/cursor.h"
#include "system/gdi/font.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/metrics.h"
#include "system/window/paint.h"
#include "system/window/scrollbars.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"

namespace sys::win {

namespace {

// Where the icon sits in its slot, and where the title below it starts.
constexpr int kIconTop = 2;
constexpr int kIconTitleGap = 2;

HBRUSH SysBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

// Fills gathered in the order they are painted and written together through the context,
// later ones over earlier ones: a caption's boxes or a scroll bar are some twenty small
// rectangles, which then cost one walk of the clip instead of twenty.
class Fills {
  public:
    explicit Fills(HDC dc) : dc_(dc) {}
    ~Fills() { flush(); }
    Fills(const Fills&) = delete;
    Fills& operator=(const Fills&) = delete;

    void fill(const RECT& r, int colour) {
        if (r.left >= r.right || r.top >= r.bottom) {
            return;
        }
        if (n_ == kMost) {
            flush();
        }
        rects_[n_] = r;
        brushes_[n_] = SysBrush(colour);
        ++n_;
    }
    // FrameRect's one-pixel ring, as its four sides.
    void outline(const RECT& r, int colour) {
        if (r.left >= r.right || r.top >= r.bottom) {
            return;
        }
        fill(RECT{r.left, r.top, r.right, r.top + 1}, colour);
        fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
        fill(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, colour);
        fill(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, colour);
    }
    void flush() {
        if (n_ > 0) {
            sys::gdi::FillRectsByRows(dc_, rects_, brushes_, n_);
            n_ = 0;
        }
    }

  private:
    static constexpr int kMost = 32;
    HDC dc_;
    RECT rects_[kMost];
    HBRUSH brushes_[kMost];
    int n_ = 0;
};

// A filled triangle of rows, pointing up or down, centred in box.
void Triangle(Fills& f, const RECT& box, bool up, int rows) {
    int cx = (box.left + box.right) / 2;
    int top = (box.top + box.bottom - rows) / 2;
    for (int i = 0; i < rows; ++i) {
        int half = up ? i : rows - 1 - i;
        f.fill(RECT{cx - half, top + i, cx + half + 1, top + i + 1}, COLOR_BTNTEXT);
    }
}

void DrawBorder(Window* w, HDC dc) {
    int f = FrameWidth(w);
    if (f == 0) {
        return;
    }
    // The bands, the inner outline and the outer one, in that order, filled row by row.
    Fills fills(dc);
    int width = Width(w->rect), height = Height(w->rect);
    if (f > 1) {
        int band = (w->style & WS_THICKFRAME)
                       ? (w->ncActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                       : (w->ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        fills.fill(RECT{0, 0, width, f}, band);
        fills.fill(RECT{0, height - f, width, height}, band);
        fills.fill(RECT{0, f, f, height - f}, band);
        fills.fill(RECT{width - f, f, width, height - f}, band);
        fills.outline(RECT{f - 1, f - 1, width - f + 1, height - f + 1}, COLOR_WINDOWFRAME);
    }
    fills.outline(RECT{0, 0, width, height}, COLOR_WINDOWFRAME);
}

void DrawBox(Fills& f, const RECT& box, bool leftEdge) {
    f.fill(box, COLOR_BTNFACE);
    RECT edge = leftEdge ? RECT{box.left, box.top, box.left + 1, box.bottom}
                         : RECT{box.right - 1, box.top, box.right, box.bottom};
    f.fill(edge, COLOR_WINDOWFRAME);
}

void DrawCaptionBoxes(Window* w, Fills& f) {
    RECT sys = SysMenuBox(w);
    if (!IsRectEmpty(&sys)) {
        DrawBox(f, sys, false);
        int cy = (sys.top + sys.bottom) / 2;
        RECT bar{sys.left + 4, cy - 2, sys.right - 5, cy + 2};
        f.fill(bar, COLOR_BTNHIGHLIGHT);
        f.outline(bar, COLOR_BTNTEXT);
    }
    RECT min = MinBox(w);
    if (!IsRectEmpty(&min)) {
        DrawBox(f, min, true);
        Triangle(f, min, false, 5);
    }
    RECT max = MaxBox(w);
    if (!IsRectEmpty(&max)) {
        DrawBox(f, max, true);
        if (w->shape == Shape::Maximized) {
            RECT upper{max.left, max.top, max.right, (max.top + max.bottom) / 2 + 1};
            RECT lower{max.left, (max.top + max.bottom) / 2, max.right, max.bottom};
            Triangle(f, upper, true, 4);
            Triangle(f, lower, false, 4);
        } else {
            Triangle(f, max, true, 5);
        }
    }
}

void DrawCaption(Window* w, HDC dc) {
    RECT c = CaptionRect(w);
    if (IsRectEmpty(&c)) {
        return;
    }
    {
        Fills ground(dc);  // written before the title goes over it
        ground.fill(c, w->ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        ground.fill(RECT{c.left, c.bottom - 1, c.right, c.bottom}, COLOR_WINDOWFRAME);
    }
    RECT text{c.left, c.top, c.right, c.bottom - 1};
    RECT sys = SysMenuBox(w), min = MinBox(w), max = MaxBox(w);
    text.left = std::max(text.left, sys.right) + kCaptionTextMargin;
    text.right = !IsRectEmpty(&min) ? min.left : !IsRectEmpty(&max) ? max.left : text.right;
    text.right -= kCaptionTextMargin;
    // A title too long for its bar shows its beginning (the name), cut at the right.
    const bool fits = TextWidth(w->text.c_str(), -1) <= text.right - text.left;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(w->ncActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, w->text.c_str(), -1, &text,
             (fits ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    Fills boxes(dc);
    DrawCaptionBoxes(w, boxes);
}

void DrawArrowBox(Fills& f, const RECT& box, bool vertical, bool towardsStart) {
    f.fill(box, COLOR_BTNFACE);
    f.outline(box, COLOR_WINDOWFRAME);
    if (vertical) {
        Triangle(f, box, towardsStart, 4);
        return;
    }
    // Sideways triangle, column by column.
    int cy = (box.top + box.bottom) / 2;
    int left = (box.left + box.right - 4) / 2;
    for (int i = 0; i < 4; ++i) {
        int half = towardsStart ? i : 3 - i;
        f.fill(RECT{left + i, cy - half, left + i + 1, cy + half + 1}, COLOR_BTNTEXT);
    }
}

void DrawBar(Window* w, Fills& f, int bar) {
    if (!BarVisible(w, bar)) {
        return;
    }
    BarLayout b = LayoutBar(w, bar);
    f.fill(b.bar, COLOR_SCROLLBAR);
    f.outline(b.bar, COLOR_WINDOWFRAME);
    auto span = [&](int from, int to) {
        return b.vertical ? RECT{b.bar.left, b.bar.top + from, b.bar.right, b.bar.top + to}
                          : RECT{b.bar.left + from, b.bar.top, b.bar.left + to, b.bar.bottom};
    };
    int len = b.vertical ? Height(b.bar) : Width(b.bar);
    DrawArrowBox(f, span(0, b.trackStart), b.vertical, true);
    DrawArrowBox(f, span(b.trackEnd, len), b.vertical, false);
    if (b.hasThumb) {
        RECT thumb = span(b.thumbStart, b.thumbStart + b.thumbSize);
        f.fill(thumb, COLOR_BTNFACE);
        f.outline(thumb, COLOR_WINDOWFRAME);
    }
}

void DrawBars(Window* w, HDC dc) {
    Fills f(dc);
    DrawBar(w, f, SB_VERT);
    DrawBar(w, f, SB_HORZ);
    if (BarVisible(w, SB_VERT) && BarVisible(w, SB_HORZ)) {
        RECT v = BarRect(w, SB_VERT), h = BarRect(w, SB_HORZ);
        f.fill(RECT{v.left, h.top, v.right, h.bottom}, COLOR_BTNFACE);
    }
}

void DrawMenuBarPart(Window* w, HDC dc) {
    RECT bar = MenuBarRect(w);
    const MenuBarHooks& hooks = GetMenuBarHooks();
    if (!IsRectEmpty(&bar) && hooks.drawBar != nullptr) {
        hooks.drawBar(w->hwnd, dc, bar);
    }
}

void FillIconBackground(Window* w, HDC dc, const RECT& slot) {
    HBRUSH parentBrush = w->parent->cls != nullptr ? w->parent->cls->wc.hbrBackground : nullptr;
    if (w->parent != Desktop() && parentBrush != nullptr) {
        FillRect(dc, &slot, parentBrush);
        return;
    }
    HBRUSH desk = CreateSolidBrush(sys::FromScreenColor(kDesktopColor));
    FillRect(dc, &slot, desk);
    DeleteObject(desk);
}

void DrawIconic(Window* w, HDC dc) {
    RECT slot{0, 0, Width(w->rect), Height(w->rect)};
    FillIconBackground(w, dc, slot);
    HICON icon = w->cls != nullptr ? w->cls->wc.hIcon : nullptr;
    if (icon == nullptr) {
        icon = LoadIcon(nullptr, IDI_APPLICATION);
    }
    DrawIcon(dc, (Width(slot) - sys::kIconSize) / 2, kIconTop, icon);
    RECT label{0, kIconTop + sys::kIconSize + kIconTitleGap, Width(slot), Height(slot)};
    RECT measured = label;
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;
    DrawText(dc, w->text.c_str(), -1, &measured, format | DT_CALCRECT);
    // A title wider than the slot shows its beginning, as a caption does.
    const UINT align = Width(measured) <= Width(label) ? DT_CENTER : DT_LEFT;
    int textWidth = std::min(Width(measured), Width(label));
    RECT back{(Width(slot) - textWidth) / 2 - 1, label.top, (Width(slot) + textWidth) / 2 + 1,
              std::min(label.top + Height(measured), label.bottom)};
    if (w->ncActive) {
        Fills(dc).fill(back, COLOR_ACTIVECAPTION);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(w->ncActive ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, w->text.c_str(), -1, &label, align | format);
}

// Only the border and the caption show whether the window is active.
void DrawActivation(Window* w) {
    HDC dc = GetWindowDC(w->hwnd);
    if (dc == nullptr) {
        return;
    }
    DrawBorder(w, dc);
    DrawCaption(w, dc);
    ReleaseDC(w->hwnd, dc);
}

// A window whose activation repaint is owed, with its rectangles on the screen as of
// a layout generation (a drawing context asks about them at every operation); or, with paint
// set, a window's own paint of its pixels, put off by OwePaint.
struct OwedRepaint {
    HWND hwnd = nullptr;
    std::uint64_t layout = 0;
    RECT whole{};
    RECT client{};
    std::function<void()> paint;
};

// What the owed repaints draw themselves is settled already.
bool g_settling = false;

// In the order they were owed; a window destroyed or hidden since is dropped when next looked
// at.
std::vector<OwedRepaint>& Owed() {
    static std::vector<OwedRepaint> owed;
    return owed;
}

// Counts the changes to the list, so that a drawing context can tell that the list it last
// settled against is still the one there.
std::uint64_t& OwedVersion() {
    static std::uint64_t version = 1;
    return version;
}

// Drops w's owed activation repaint, if it has one; true when it had.
bool Forget(const Window* w) {
    if (std::erase_if(Owed(),
                      [w](const OwedRepaint& o) { return o.hwnd == w->hwnd && !o.paint; }) == 0) {
        return false;
    }
    ++OwedVersion();
    return true;
}

// Whether the part of area on the screen that lies inside w touches what o repaints: its frame,
// not only its client area, or for a window's own paint anything of the window.
bool TouchesFrame(const Window* w, OwedRepaint& o, const RECT& area) {
    if (o.layout != sys::LayoutGeneration()) {
        o.layout = sys::LayoutGeneration();
        o.whole = WindowRectOnScreen(w);
        o.client = ClientRectOnScreen(w);
    }
    RECT meet;
    if (!IntersectRect(&meet, &o.whole, &area)) {
        return false;
    }
    return o.paint || meet.left < o.client.left || meet.top < o.client.top ||
           meet.right > o.client.right || meet.bottom > o.client.bottom;
}

void SettleAll() {
    sys::SettleOwedRepaints(nullptr);
}

const bool g_settlerRegistered = (sys::SetScreenSettler(&sys::RepaintsOwed, &SettleAll), true);

}  // namespace

void PaintFrame(Window* w) {
    if (w == Desktop() || !IsShown(w)) {
        return;
    }
    w->ncDirty = false;
    Forget(w);  // all of it is drawn as the window is now
    // A window without frame, caption, menu bar or scroll bars has nothing outside its client.
    const RECT c = ClientInWindow(w);
    if (w->shape != Shape::Iconic && c.left == 0 && c.top == 0 && c.right == Width(w->rect) &&
        c.bottom == Height(w->rect)) {
        return;
    }
    HWND h = w->hwnd;
    HDC dc = GetWindowDC(h);
    if (dc == nullptr) {
        return;
    }
    if (w->shape == Shape::Iconic) {
        DrawIconic(w, dc);
    } else {
        DrawBorder(w, dc);
        DrawCaption(w, dc);
        DrawMenuBarPart(w, dc);
        DrawBars(w, dc);
    }
    ReleaseDC(h, dc);
}

void PaintActivation(Window* w) {
    if (w == Desktop() || !IsShown(w)) {
        return;
    }
    if (w->shape == Shape::Iconic) {
        PaintFrame(w);
        return;
    }
    // A child's frame lies in its parent's client area, where the parent may draw over it: the
    // parent's context settles it first, as every context does that reaches a frame owed. One
    // whose whole frame is to be painted anyway (ncDirty) waits for nothing.
    if (w->ncDirty) {
        Forget(w);
        DrawActivation(w);
        return;
    }
    // The activation changed: a window that owed its repaint shows this state again, and one
    // that owed nothing now shows the other state.
    if (!Forget(w)) {
        OwedRepaint o;
        o.hwnd = w->hwnd;
        Owed().push_back(std::move(o));
        ++OwedVersion();
    }
}

void PaintThumbMove(Window* w, int bar, const BarLayout& before) {
    if (!IsShown(w) || w->shape == Shape::Iconic || !BarVisible(w, bar)) {
        return;
    }
    const BarLayout after = LayoutBar(w, bar);
    auto thumb = [](const BarLayout& b) {
        if (!b.hasThumb) {
            return RECT{};
        }
        return b.vertical ? RECT{b.bar.left, b.bar.top + b.thumbStart, b.bar.right,
                                 b.bar.top + b.thumbStart + b.thumbSize}
                          : RECT{b.bar.left + b.thumbStart, b.bar.top,
                                 b.bar.left + b.thumbStart + b.thumbSize, b.bar.bottom};
    };
    RECT area{};
    const RECT old = thumb(before);
    const RECT now = thumb(after);
    UnionRect(&area, &old, &now);
    if (IsRectEmpty(&area)) {
        return;
    }
    HDC dc = GetWindowDC(w->hwnd);
    if (dc == nullptr) {
        return;
    }
    // The whole bar drawn through the two thumbs' places gives the same pixels there as a
    // repaint of the frame, and nothing else of the frame changed.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    {
        Fills f(dc);
        DrawBar(w, f, bar);
    }
    ReleaseDC(w->hwnd, dc);
}

void PaintFrameIfShown(Window* w) {
    if (IsShown(w)) {
        PaintFrame(w);
    }
}

}  // namespace sys::win

void SetTitleOfHost(LPCSTR title) {
    sys::TheBackend().SetTitle(title != nullptr ? title : "");
}

namespace sys {

void PaintFrameAsActive(HWND hwnd) {
    if (win::Window* w = win::Find(hwnd)) {
        w->ncActive = true;
    }
}

bool RepaintsOwed() {
    return !win::Owed().empty();
}

std::uint64_t OwedRepaintsVersion() {
    return win::OwedVersion();
}

namespace {

// Settles the activation repaints whose frames area touches (every one for null), and the
// windows' own paints when one of them lies in area, or when paints says so.
void Settle(const RECT* area, bool paints) {
    std::vector<win::OwedRepaint>& owed = win::Owed();
    if (owed.empty() || win::g_settling) {
        return;
    }
    // Windows' own paints may overlap one another (a percentage over its bar), so they are
    // painted all together, in the order they were owed, once any of them is touched. They
    // leave the list before any runs: what they call may look at it.
    std::vector<std::function<void()>> due;
    const bool paintsDue =
        paints || std::any_of(owed.begin(), owed.end(), [area](win::OwedRepaint& o) {
            win::Window* w = o.paint ? win::Find(o.hwnd) : nullptr;
            return w != nullptr && win::IsShown(w) &&
                   (area == nullptr || win::TouchesFrame(w, o, *area));
        });
    win::g_settling = true;
    const std::size_t settled = std::erase_if(owed, [&](win::OwedRepaint& o) {
        win::Window* w = win::Find(o.hwnd);
        if (w == nullptr || !win::IsShown(w)) {
            return true;  // gone, or shown again and painted whole
        }
        if (o.paint) {
            if (paintsDue) {
                due.push_back(std::move(o.paint));
            }
            return paintsDue;
        }
        if (area != nullptr && !win::TouchesFrame(w, o, *area)) {
            return false;
        }
        win::DrawActivation(w);
        return true;
    });
    if (settled > 0) {
        ++win::OwedVersion();
    }
    // A paint owed while these run is painted at once (g_settling).
    for (const std::function<void()>& paint : due) {
        paint();
    }
    win::g_settling = false;
}

}  // namespace

void SettleOwedRepaints(const RECT* area) {
    Settle(area, false);
}

void PaintOwed() {
    const RECT nowhere{};  // no frame lies there: the activation repaints keep waiting
    Settle(&nowhere, true);
}

void OwePaint(HWND hwnd, std::function<void()> paint) {
    win::Window* w = win::Find(hwnd);
    if (w == nullptr || !win::IsShown(w)) {
        return;  // nothing of it shows
    }
    if (win::g_settling) {
        paint();
        return;
    }
    std::vector<win::OwedRepaint>& owed = win::Owed();
    for (win::OwedRepaint& o : owed) {
        if (o.hwnd == hwnd && o.paint) {
            o.paint = std::move(paint);  // in the place of the one before, what it draws is now
            return;
        }
    }
    win::OwedRepaint o;
    o.hwnd = hwnd;
    o.paint = std::move(paint);
    owed.push_back(std::move(o));
    ++win::OwedVersion();
}

}  // namespace sys
