// Device contexts: screen and memory contexts, their attributes, selection, saving and the
// clip each one draws through.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/screendc.h"
#include "system/window/metrics.h"
#include "system/window/msgparams.h"
#include "system/window/winlayer.h"

namespace sys::gdi {

namespace {

using ContextTable = std::unordered_map<std::uintptr_t, std::unique_ptr<DC>>;

// The table owns its contexts through unique_ptr, so a DC keeps its address when the table grows.
// Last() and callers that hold a DC* rely on that.
ContextTable& Contexts() {
    static ContextTable contexts;
    return contexts;
}

// The context found last: drawing calls come in runs on one context, which then costs a
// comparison instead of a hash lookup.
struct LastContext {
    // Zero means that nothing is remembered; FindDC tests for it, so a null handle is not answered
    // from here.
    std::uintptr_t handle = 0;
    DC* dc = nullptr;
};
LastContext& Last() {
    static LastContext last;
    return last;
}

// Contexts are made and freed in quick succession (one for every paint), so the storage of
// the last few freed, table entry and context alike, is kept for the next ones.
struct Spares {
    // This bounds both lists, because EraseDC adds to them in pairs and making a context takes
    // from both: FreshDC the context, AddDC the node.
    static constexpr std::size_t kMost = 8;
    std::vector<ContextTable::node_type> nodes;
    std::vector<std::unique_ptr<DC>> contexts;
};
Spares& TheSpares() {
    static Spares spares;
    return spares;
}

// The context is in its default state either way, since EraseDC resets one before keeping it. It
// has no handle or stock objects until AddDC.
std::unique_ptr<DC> FreshDC() {
    std::vector<std::unique_ptr<DC>>& spare = TheSpares().contexts;
    if (spare.empty()) {
        return std::make_unique<DC>();
    }
    std::unique_ptr<DC> dc = std::move(spare.back());
    spare.pop_back();
    return dc;
}

void EraseDC(HDC dc) {
    const auto h = reinterpret_cast<std::uintptr_t>(dc);
    // The remembered pointer must go too, or FindDC would still answer this handle with a context
    // that is destroyed or already in use under another handle.
    if (Last().handle == h) {
        Last() = LastContext{};
    }
    ContextTable::node_type node = Contexts().extract(h);
    Spares& spares = TheSpares();
    // An unknown handle gives an empty node, and nothing more happens. With eight spares already
    // kept, the node leaves scope here and destroys its context. Otherwise the assignment below
    // drops saved states, clips and cache, so that the next user inherits nothing.
    if (node.empty() || spares.nodes.size() >= Spares::kMost) {
        return;
    }
    *node.mapped() = DC{};
    spares.contexts.push_back(std::move(node.mapped()));
    spares.nodes.push_back(std::move(node));
}

// Memory contexts the test seam still makes fail.
int failingMemoryDCs = 0;

// Takes over a context whose type and window the caller has filled in, gives it the stock objects
// and enters it under a new handle. The bitmap is left to CreateCompatibleDC, since only memory
// contexts hold one.
HDC AddDC(std::unique_ptr<DC> dc) {
    dc->state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    dc->state.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    std::uintptr_t h = NewHandleValue();
    std::vector<ContextTable::node_type>& spare = TheSpares().nodes;
    if (spare.empty()) {
        Contexts().emplace(h, std::move(dc));
    } else {
        ContextTable::node_type node = std::move(spare.back());
        spare.pop_back();
        // The key of an extracted node may be changed, so the old entry goes back in under the new
        // handle without a node being allocated.
        node.key() = h;
        node.mapped() = std::move(dc);
        Contexts().insert(std::move(node));
    }
    return reinterpret_cast<HDC>(h);
}

// A bitmap counts one selection for every state that holds it, current or saved, so each copy or
// removal of a state needs its matching call. Null is accepted, which lets screen contexts take
// the same path.
void Select(Bitmap* b, int delta) {
    if (b) {
        b->selections += delta;
    }
}

Bitmap* BitmapOf(const State& s) {
    return Find<Bitmap>(s.bitmap, Kind::Bitmap);
}

POINT ScreenOrigin(const DC& dc) {
    if (!dc.hwnd) {
        return POINT{0, 0};
    }
    return dc.client ? ClientOrigin(dc.hwnd) : WindowOrigin(dc.hwnd);
}

// What the screen shows of a screen context's window (the whole screen for GetDC(0)), within
// its extra clip.
Region SystemRegion(const DC& dc, const Screen& screen) {
    const RECT whole{0, 0, screen.width(), screen.height()};
    Region r = dc.hwnd ? VisibleRegion(dc.hwnd, !dc.client) : Region::Rect(whole);
    r.intersect(Region::Rect(whole));
    if (dc.extraClip) {
        r.intersect(*dc.extraClip);
    }
    return r;
}

// The origin comes first because the program's clip is shifted by it. An origin handed to
// MakeScreenDC is used only while the window layout is still the one it was measured in; after
// that it is asked for again.
void RebuildScreenClip(DC& dc, Screen& screen) {
    DC::Cache& c = dc.cache;
    c.origin =
        c.haveKnownOrigin && c.knownLayout == LayoutGeneration() ? c.knownOrigin : ScreenOrigin(dc);
    c.clip = SystemRegion(dc, screen);
    if (dc.state.clip) {
        // The selected clip is relative to the window's origin while c.clip is in screen
        // coordinates, so a copy is shifted and the stored one stays as it was. With the origin at
        // (100, 50), a clip of columns 0..9 becomes columns 100..109.
        Region own = *dc.state.clip;
        c.clip.intersect(own.offset(c.origin.x, c.origin.y));
    }
}

Target ScreenTarget(DC& dc) {
    Screen& screen = TheScreen();
    DC::Cache& c = dc.cache;
    // The whole screen does not depend on where windows lie, so its contexts use a constant here
    // and keep their clip when the layout changes.
    const std::uint64_t layout = dc.hwnd ? LayoutGeneration() : 0;
    if (!c.valid || c.layout != layout || c.clipVersion != dc.clipVersion ||
        c.surface != screen.pixels() || c.width != screen.width() || c.height != screen.height()) {
        RebuildScreenClip(dc, screen);
        c.valid = true;
        c.layout = layout;
        c.clipVersion = dc.clipVersion;
        c.surface = screen.pixels();
        c.width = screen.width();
        c.height = screen.height();
        c.bounds = c.clip.bounds();
        // A new clip may cover places not settled before, so the record of the last settling is
        // dropped along with the old clip.
        c.settledOwed = 0;
    }
    // What this context may draw on lies in its clip (a source is read unclipped, and settles
    // the whole screen where it is read). Once settled, the clip stays so until what is owed
    // or where it lies changes.
    if (RepaintsOwed() &&
        (c.settledOwed != OwedRepaintsVersion() || c.settledLayout != LayoutGeneration())) {
        SettleOwedRepaints(&c.bounds);
        // Both values are read after the settling, so changes it makes to them are already counted
        // and do not cause another round on the next call.
        c.settledOwed = OwedRepaintsVersion();
        c.settledLayout = LayoutGeneration();
    }
    Target t;
    t.pixels = screen.pixels();
    t.width = screen.width();
    t.height = screen.height();
    t.stride = screen.stride();
    t.screen = true;
    t.clip = &c.clip;
    // Added to a logical coordinate, dx gives the screen column. With the window at 100, a
    // viewport origin of 10 and a window origin of 4, logical 0 lands on column 106. It is worked
    // out on every call, so moving an origin needs no new clip.
    t.dx = c.origin.x + dc.state.viewportOrg.x - dc.state.windowOrg.x;
    t.dy = c.origin.y + dc.state.viewportOrg.y - dc.state.windowOrg.y;
    return t;
}

Target MemoryTarget(DC& dc) {
    Bitmap* b = BitmapOf(dc.state);
    assert(b && "MemoryTarget: a memory context always holds a bitmap");
    DC::Cache& c = dc.cache;
    // Selecting another bitmap does not raise clipVersion; it is noticed by its pixel storage or
    // size. Should new storage have the old address and the same size, the cached clip is still
    // right, as it depends on nothing else of the bitmap.
    if (!c.valid || c.clipVersion != dc.clipVersion || c.surface != b->pixels.data() ||
        c.width != b->width || c.height != b->height) {
        c.valid = true;
        c.clipVersion = dc.clipVersion;
        c.surface = b->pixels.data();
        c.width = b->width;
        c.height = b->height;
        c.clip = Region::Rect(RECT{0, 0, b->width, b->height});
        if (dc.state.clip) {
            c.clip.intersect(*dc.state.clip);
        }
    }
    Target t;
    t.pixels = b->pixels.data();
    t.width = b->width;
    t.height = b->height;
    // Monochrome bitmaps also take one 32-bit element a pixel in memory, so the stride is the
    // width for both kinds.
    t.stride = b->width;
    t.mono = b->mono;
    // The target points into the context's cache, so it must not be used after the context is
    // freed, and a later TargetOf may change the clip under it.
    t.clip = &c.clip;
    t.dx = dc.state.viewportOrg.x - dc.state.windowOrg.x;
    t.dy = dc.state.viewportOrg.y - dc.state.windowOrg.y;
    return t;
}

// For calls where a bad handle is a programming error: it prints the message and ends the program,
// in release builds too. Calls that report failure to their caller use FindDC instead.
DC& Need(HDC dc, const char* what) {
    DC* d = FindDC(dc);
    if (!d) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
    return *d;
}

HGDIOBJ SelectBitmap(DC& dc, HBITMAP bmp) {
    Bitmap* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (dc.type != DC::Type::Memory || !b) {
        return nullptr;
    }
    HBITMAP old = dc.state.bitmap;
    // Selecting the bitmap already held takes one off and adds one, so its count ends unchanged.
    Select(BitmapOf(dc.state), -1);
    Select(b, +1);
    dc.state.bitmap = bmp;
    return old;
}

// The origins are not part of the cached clip, so clipVersion is left alone here.
POINT SetOrigin(POINT& field, int x, int y) {
    POINT old = field;
    field = POINT{x, y};
    return old;
}

int ClipKind(const Region& r) {
    return r.empty() ? NULLREGION : (r.isRect() ? SIMPLEREGION : COMPLEXREGION);
}

}  // namespace

// A miss is not remembered, so the last good context stays quick to find. The pointer is good
// until EraseDC is called for the handle.
DC* FindDC(HDC dc) {
    const auto h = reinterpret_cast<std::uintptr_t>(dc);
    LastContext& last = Last();
    if (h == last.handle && h != 0) {
        return last.dc;
    }
    auto it = Contexts().find(h);
    if (it == Contexts().end()) {
        return nullptr;
    }
    last = LastContext{h, it->second.get()};
    return last.dc;
}

// Drawing code should ask for a target for each operation rather than keep one: this is where clip
// and origin are brought up to date and, for the screen, owed repaints inside the clip are settled
// before anything is drawn.
Target TargetOf(DC& dc) {
    return dc.type == DC::Type::Memory ? MemoryTarget(dc) : ScreenTarget(dc);
}

}  // namespace sys::gdi

using namespace sys::gdi;

namespace sys {

// extraClip is in screen coordinates and is copied, so the caller's region need not outlive the
// call. origin, if given, must be the window's current origin of the kind client selects; without
// a window it is ignored, as the origin is then 0, 0.
HDC MakeScreenDC(HWND hwnd, bool client, const Region* extraClip, const POINT* origin) {
    auto dc = FreshDC();
    dc->type = DC::Type::Screen;
    dc->hwnd = hwnd;
    dc->client = client;
    if (extraClip) {
        dc->extraClip = *extraClip;
    }
    if (origin && hwnd) {
        dc->cache.haveKnownOrigin = true;
        dc->cache.knownLayout = LayoutGeneration();
        dc->cache.knownOrigin = *origin;
    }
    return AddDC(std::move(dc));
}

// An unknown or null handle is ignored. A memory context has to go through DeleteDC, which alone
// gives back the selections its bitmaps are counted for.
void FreeScreenDC(HDC dc) {
    DC* d = FindDC(dc);
    assert((!d || d->type == DC::Type::Screen) &&
           "FreeScreenDC: that is a memory context; free it with DeleteDC");
    if (d) {
        EraseDC(dc);
    }
}

// Returns a copy in screen coordinates, empty for an unknown handle. As it goes through TargetOf,
// asking may settle owed repaints.
Region ScreenDCClip(HDC dc) {
    DC* d = FindDC(dc);
    if (!d) {
        return Region();
    }
    Target t = TargetOf(*d);
    return *t.clip;
}

int LiveDCCount() {
    // Spares have been taken out of the table, so they do not count as alive.
    return static_cast<int>(Contexts().size());
}

void FailNextMemoryDCs(int count) {
    // The count replaces what was left of an earlier one; it is not added to it.
    failingMemoryDCs = count;
}

}  // namespace sys

// ---- Device contexts ----------------------------------------------------------------------
HDC GetDC(HWND hwnd) {
    return sys::MakeScreenDC(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    // Without a window there is no frame to include, so this gives the same context as GetDC(0).
    return sys::MakeScreenDC(hwnd, hwnd == nullptr, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    DC* d = FindDC(dc);
    if (!d || d->type != DC::Type::Screen) {
        return 0;
    }
    sys::FreeScreenDC(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) {
    // Tested before anything is made, so a forced failure leaves no context and no selection
    // behind.
    if (failingMemoryDCs > 0) {
        --failingMemoryDCs;
        return nullptr;
    }
    auto dc = FreshDC();
    dc->type = DC::Type::Memory;
    dc->state.bitmap = DefaultBitmap();
    // The default bitmap is counted like one the program selects, because SelectBitmap and
    // DeleteDC will take that selection off again.
    Find<Bitmap>(dc->state.bitmap, Kind::Bitmap)->selections++;
    return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    assert(d->type == DC::Type::Memory && "DeleteDC: free a screen context with ReleaseDC");
    // The current state and each saved one give back their selection; after two SaveDC calls with
    // one bitmap selected that makes three. This must come before EraseDC, which wipes the states.
    Select(BitmapOf(d->state), -1);
    for (const State& s : d->saved) {
        Select(Find<Bitmap>(s.bitmap, Kind::Bitmap), -1);
    }
    EraseDC(dc);
    return TRUE;
}

int SaveDC(HDC dc) {
    DC* d = FindDC(dc);
    if (!d) {
        return 0;
    }
    // The saved copy holds the bitmap as well, hence the extra selection. The level returned is
    // the depth of the stack, so the first save gives 1.
    d->saved.push_back(d->state);
    Select(BitmapOf(d->state), +1);
    return static_cast<int>(d->saved.size());
}

// saved: a level SaveDC returned, or a negative count back from the last one.
BOOL RestoreDC(HDC dc, int saved) {
    DC* d = FindDC(dc);
    if (!d) {
        return FALSE;
    }
    const int count = static_cast<int>(d->saved.size());
    // With three states saved, -1 means level 3 and -2 means level 2. Zero, and counts reaching
    // back beyond the first save, fail the test below and change nothing.
    const int level = saved < 0 ? count + saved + 1 : saved;
    if (level < 1 || level > count) {
        return FALSE;
    }
    // Levels above the wanted one are discarded for good. Restoring level 1 of three drops 3 and
    // 2, then takes 1 off as well, so the next SaveDC returns 1 again.
    while (static_cast<int>(d->saved.size()) > level) {
        Select(Find<Bitmap>(d->saved.back().bitmap, Kind::Bitmap), -1);
        d->saved.pop_back();
    }
    Select(BitmapOf(d->state), -1);
    d->state = std::move(d->saved.back());  // its selection count moves with it
    d->saved.pop_back();
    // The restored state brings its own clip, so the cached one must be rebuilt.
    d->clipVersion++;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    DC& d = Need(dc, "SelectObject: not a device context");
    if (reinterpret_cast<std::uintptr_t>(obj) >= 1 &&
        reinterpret_cast<std::uintptr_t>(obj) <= COLOR_COUNT) {
        return nullptr;  // a system-colour number is not an object
    }
    Object* o = FindObject(obj);
    if (!o) {
        return nullptr;
    }
    // Pens, brushes, fonts and palettes are exchanged without a count; only bitmaps keep one. The
    // cast to the field's own handle type is right because the switch picks the field by the
    // object's kind.
    auto swap = [&](auto& field) {
        HGDIOBJ old = field;
        field = static_cast<std::remove_reference_t<decltype(field)>>(obj);
        return old;
    };
    switch (o->kind) {
        case Kind::Pen:
            return swap(d.state.pen);
        case Kind::Brush:
            return swap(d.state.brush);
        case Kind::Font:
            return swap(d.state.font);
        case Kind::Palette:
            return swap(d.state.palette);
        case Kind::Bitmap:
            return SelectBitmap(d, static_cast<HBITMAP>(obj));
        case Kind::Region:
            // A region is copied, not held, so there is no previous handle to return; the number
            // for the clip's kind travels in the handle instead.
            return reinterpret_cast<HGDIOBJ>(
                static_cast<std::uintptr_t>(SelectClipRgn(dc, static_cast<HRGN>(obj))));
    }
    return nullptr;
}

int SetMapMode(HDC dc, [[maybe_unused]] int mode) {
    assert(mode == MM_TEXT && "SetMapMode: only MM_TEXT is supported");
    return FindDC(dc) ? MM_TEXT : 0;
}

int GetMapMode(HDC dc) {
    return FindDC(dc) ? MM_TEXT : 0;
}

DWORD SetViewportOrg(HDC dc, int x, int y) {
    POINT old;
    SetViewportOrgEx(dc, x, y, &old);
    // Each coordinate is cut to 16 bits: an old origin of (-5, 3) comes back as 0x0003FFFB. The Ex
    // form returns full values.
    return DWORD(MAKELONG(WORD(old.x), WORD(old.y)));
}

DWORD SetWindowOrg(HDC dc, int x, int y) {
    POINT old;
    SetWindowOrgEx(dc, x, y, &old);
    return DWORD(MAKELONG(WORD(old.x), WORD(old.y)));
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    DC& d = Need(dc, "SetViewportOrg: not a device context");
    POINT was = SetOrigin(d.state.viewportOrg, x, y);
    if (old) {
        *old = was;
    }
    return TRUE;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
    DC& d = Need(dc, "SetWindowOrg: not a device context");
    POINT was = SetOrigin(d.state.windowOrg, x, y);
    if (old) {
        *old = was;
    }
    return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* out) {
    DC* d = FindDC(dc);
    if (!d || !out) {
        return FALSE;
    }
    *out = d->state.viewportOrg;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, POINT* out) {
    DC* d = FindDC(dc);
    if (!d || !out) {
        return FALSE;
    }
    *out = d->state.windowOrg;
    return TRUE;
}

int SetROP2(HDC dc, int mode) {
    assert(mode >= R2_BLACK && mode <= R2_WHITE && "SetROP2: the mode must be 1 .. 16");
    DC& d = Need(dc, "SetROP2: not a device context");
    return std::exchange(d.state.rop2, mode);
}

int GetROP2(HDC dc) {
    DC* d = FindDC(dc);
    return d ? d->state.rop2 : 0;
}

COLORREF SetTextColor(HDC dc, COLORREF c) {
    DC& d = Need(dc, "SetTextColor: not a device context");
    // Only the three colour bytes are kept: 0x020000FF is stored as 0x000000FF. A stored colour
    // therefore cannot be mistaken for the CLR_INVALID that GetTextColor returns for a bad handle.
    return std::exchange(d.state.textColor, c & 0xFFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF c) {
    DC& d = Need(dc, "SetBkColor: not a device context");
    return std::exchange(d.state.bkColor, c & 0xFFFFFF);
}

int SetBkMode(HDC dc, int mode) {
    assert((mode == TRANSPARENT || mode == OPAQUE) && "SetBkMode: TRANSPARENT or OPAQUE");
    DC& d = Need(dc, "SetBkMode: not a device context");
    return std::exchange(d.state.bkMode, mode);
}

COLORREF GetTextColor(HDC dc) {
    DC* d = FindDC(dc);
    return d ? d->state.textColor : CLR_INVALID;
}

COLORREF GetBkColor(HDC dc) {
    DC* d = FindDC(dc);
    return d ? d->state.bkColor : CLR_INVALID;
}

int GetRandomRgn(HDC dc, HRGN rgn, int which) {
    DC* d = FindDC(dc);
    auto* r = Find<RegionObject>(rgn, Kind::Region);
    if (!d || !r || which != SYSRGN) {
        return -1;
    }
    // The region is computed afresh, past the cache, because the cached clip also contains the
    // program's own clip. The caller's region must exist already and has its contents replaced.
    if (d->type == DC::Type::Memory) {
        const Bitmap* b = BitmapOf(d->state);
        r->region = sys::Region::Rect(RECT{0, 0, b->width, b->height});
    } else {
        r->region = SystemRegion(*d, sys::TheScreen());
    }
    return 1;
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    DC& d = Need(dc, "SelectClipRgn: not a device context");
    // Raised even if the region turns out to be invalid; that costs one needless rebuild and
    // leaves the old clip in force.
    d.clipVersion++;
    if (!rgn) {
        d.state.clip.reset();
        return SIMPLEREGION;
    }
    auto* r = Find<RegionObject>(rgn, Kind::Region);
    if (!r) {
        return RGN_ERROR;
    }
    d.state.clip = r->region;
    return ClipKind(r->region);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DC& d = Need(dc, "IntersectClipRect: not a device context");
    // The clip is stored in device coordinates, so the logical rectangle is moved by the two
    // origins but not by the window's place on the screen. With a viewport origin of 10, columns
    // 0..19 are stored as 10..29, and later origin changes do not move them.
    const int ox = d.state.viewportOrg.x - d.state.windowOrg.x;
    const int oy = d.state.viewportOrg.y - d.state.windowOrg.y;
    sys::Region rect = sys::Region::Rect(RECT{left + ox, top + oy, right + ox, bottom + oy});
    if (d.state.clip) {
        d.state.clip->intersect(rect);
    } else {
        d.state.clip = std::move(rect);
    }
    d.clipVersion++;
    // This is the kind of the program's clip alone; GetClipBox also takes into account what the
    // window shows.
    return ClipKind(*d.state.clip);
}

int GetClipBox(HDC dc, RECT* out) {
    DC* d = FindDC(dc);
    if (!d) {
        return RGN_ERROR;
    }
    Target t = TargetOf(*d);
    if (out) {
        // The bounds are turned back into logical coordinates by taking off the target's offset.
        // An empty clip gives a zero rectangle, which is not shifted.
        RECT b = t.clip->bounds();
        *out = t.clip->empty() ? RECT{}
                               : RECT{b.left - t.dx, b.top - t.dy, b.right - t.dx, b.bottom - t.dy};
    }
    return ClipKind(*t.clip);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    DC* d = FindDC(dc);
    // What counts is the bitmap held at this moment: a new memory context still has its monochrome
    // default, so a bitmap made from it is monochrome. A null or unknown context gives colour.
    Bitmap* b = d && d->type == DC::Type::Memory ? BitmapOf(d->state) : nullptr;
    return CreateBitmap(width, height, 1, b && b->mono ? 1 : 32, nullptr);
}

// An invalid palette or context changes nothing. Entries are looked up when SetDIBitsToDevice
// draws with DIB_PAL_COLORS, so a new palette affects later drawing and not pixels already set.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    DC* d = FindDC(dc);
    if (!d || !Find<Palette>(palette, Kind::Palette)) {
        return nullptr;
    }
    return std::exchange(d->state.palette, palette);
}

UINT RealizePalette(HDC) {
    return 0;
}
