// Drawing objects: the handle table, stock objects, system colours, pens, brushes, bitmaps,
// palettes and the region calls.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>
#include <unordered_map>

#include "system/gdi/gdi.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/window/metrics.h"

namespace sys::gdi {

namespace {

// Handles are counted up from here in steps of 16, far above the (HBRUSH)(COLOR_xxx + 1)
// values and never reused.
constexpr std::uintptr_t kFirstHandle = 0x10000;
// NewHandleValue adds this step before it returns, so the first handle given out is 0x10010.
constexpr std::uintptr_t kHandleStep = 16;
// Sixteen slots, because DEFAULT_PALETTE is the highest index at 15. The numbers 9 to 12 and 14
// name no object and stay null in Stock().
constexpr int kStockCount = DEFAULT_PALETTE + 1;

// The table owns every object made through AddObject. Objects live on the heap behind unique_ptr,
// so a rehash does not move them and a pointer from FindObject stays good until DeleteObject
// erases the entry.
std::unordered_map<std::uintptr_t, std::unique_ptr<Object>>& Objects() {
    static std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
    return objects;
}

// The stock flag makes DeleteObject refuse the object and LiveObjectCount leave it out.
HGDIOBJ MakeStock(std::unique_ptr<Object> o) {
    o->stock = true;
    return AddObject(std::move(o));
}

HGDIOBJ StockBrush(COLORREF c, UINT style = BS_SOLID) {
    auto b = std::make_unique<Brush>();
    b->color = c;
    b->style = style;
    return MakeStock(std::move(b));
}

HGDIOBJ StockPen(COLORREF c, int style = PS_SOLID) {
    auto p = std::make_unique<Pen>();
    p->color = c;
    p->style = style;
    return MakeStock(std::move(p));
}

HGDIOBJ StockPalette() {
    auto p = std::make_unique<Palette>();
    // The twenty colours every palette-based display reserved: black, the dark and light
    // primaries and greys, white.
    static const BYTE kColors[][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : kColors) {
        p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    }
    return MakeStock(std::move(p));
}

// The whole set is built on the first call and kept, so a given index yields the same handle for
// the life of the program.
const std::array<HGDIOBJ, kStockCount>& Stock() {
    static const std::array<HGDIOBJ, kStockCount> stock = [] {
        std::array<HGDIOBJ, kStockCount> s{};
        s[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
        s[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
        s[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
        s[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
        s[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
        s[NULL_BRUSH] = StockBrush(0, BS_NULL);
        s[WHITE_PEN] = StockPen(RGB(255, 255, 255));
        s[BLACK_PEN] = StockPen(RGB(0, 0, 0));
        s[NULL_PEN] = StockPen(0, PS_NULL);
        s[SYSTEM_FONT] = MakeStock(std::make_unique<Font>());
        s[DEFAULT_PALETTE] = StockPalette();
        return s;
    }();
    return stock;
}

// The light grey theme.
constexpr std::array<COLORREF, COLOR_COUNT> kSysColors = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 80, 180),    // COLOR_ACTIVECAPTION
    RGB(160, 160, 160),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(200, 200, 200),  // COLOR_ACTIVEBORDER
    RGB(220, 220, 220),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 90, 200),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(224, 224, 224),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

// These brushes live outside the handle table, so no handle leads to them. ResolveBrush hands out
// pointers into this array, which stay valid because the array is static and never changes.
const std::array<Brush, COLOR_COUNT>& SysColorBrushes() {
    static const std::array<Brush, COLOR_COUNT> brushes = [] {
        std::array<Brush, COLOR_COUNT> b;
        for (int i = 0; i < COLOR_COUNT; ++i) {
            b[std::size_t(i)].color = kSysColors[std::size_t(i)];
            b[std::size_t(i)].stock = true;
        }
        return b;
    }();
    return brushes;
}

// Null means not made yet; GetSysColorBrush fills a slot the first time its colour is asked for.
std::array<HBRUSH, COLOR_COUNT>& SysBrushHandles() {
    static std::array<HBRUSH, COLOR_COUNT> handles{};
    return handles;
}

RegionObject* FindRegion(HRGN rgn) {
    return Find<RegionObject>(rgn, Kind::Region);
}

// Emptiness is tested first, so an empty region reports NULLREGION whatever isRect would say of
// it.
int RegionKind(const Region& r) {
    return r.empty() ? NULLREGION : (r.isRect() ? SIMPLEREGION : COMPLEXREGION);
}

HRGN NewRegion(Region region) {
    auto r = std::make_unique<RegionObject>();
    r->region = std::move(region);
    return static_cast<HRGN>(AddObject(std::move(r)));
}

// Monochrome rows are padded to whole 16-bit words: width 17 gives (17 + 15) / 16 * 2 = 4 bytes.
// Colour rows take 4 bytes a pixel. This is the layout callers see, not the one in pixels.
int BitmapRowBytes(const Bitmap& b) {
    return b.mono ? (b.width + 15) / 16 * 2 : b.width * 4;
}

// Pixels are stored one 32-bit value each, in rows of exactly width values, for monochrome bitmaps
// too. They start at 0. The result is null when a side is over the limit or the pixels cannot be
// allocated, so callers must check it.
HBITMAP NewBitmap(int width, int height, bool mono) {
    assert(width >= 0 && height >= 0 && "CreateBitmap: a negative size was passed");
    if (width > sys::kMaxBitmapSide || height > sys::kMaxBitmapSide) {
        return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->mono = mono;
    try {
        b->pixels.assign(std::size_t(width) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return static_cast<HBITMAP>(AddObject(std::move(b)));
}

}  // namespace

// Values only go up, so the handle of a deleted object finds nothing rather than some newer
// object.
std::uintptr_t NewHandleValue() {
    static std::uintptr_t next = kFirstHandle;
    next += kHandleStep;
    return next;
}

HGDIOBJ AddObject(std::unique_ptr<Object> object) {
    std::uintptr_t h = NewHandleValue();
    Objects().emplace(h, std::move(object));
    return reinterpret_cast<HGDIOBJ>(h);
}

// The object found last: drawing calls look up the same pen, brush or bitmap in runs, which
// then costs a comparison instead of a hash lookup. DeleteObject forgets it.
namespace {
// Handle 0 means nothing is remembered. Otherwise object must still be in the table, since
// FindObject returns it without looking there.
struct LastObject {
    std::uintptr_t handle = 0;
    Object* object = nullptr;
};
}  // namespace
static LastObject& LastFound() {
    static LastObject last;
    return last;
}

// Returns null for an unknown or deleted handle. A null handle skips the shortcut, as 0 is also
// the mark of an empty record, and then misses in the table. Misses are not remembered.
Object* FindObject(HGDIOBJ handle) {
    const auto h = reinterpret_cast<std::uintptr_t>(handle);
    LastObject& last = LastFound();
    if (h == last.handle && h != 0) {
        return last.object;
    }
    auto it = Objects().find(h);
    if (it == Objects().end()) {
        return nullptr;
    }
    last = LastObject{h, it->second.get()};
    return last.object;
}

// Accepts either a real handle or a system colour index plus one. The value 6 gives element 5, the
// white of COLOR_WINDOW. Real handles start above 0x10000, so the two ranges cannot meet, and 0
// goes on to the ordinary lookup.
const Brush* ResolveBrush(HBRUSH brush) {
    std::uintptr_t v = reinterpret_cast<std::uintptr_t>(brush);
    if (v >= 1 && v <= COLOR_COUNT) {
        return &SysColorBrushes()[v - 1];
    }
    return Find<Brush>(brush, Kind::Brush);
}

// One shared 1 x 1 monochrome bitmap, made on first use. It is marked as stock after it enters the
// table, so DeleteObject refuses it and it is not counted as live.
HBITMAP DefaultBitmap() {
    static const HBITMAP bitmap = [] {
        HBITMAP b = NewBitmap(1, 1, true);
        FindObject(b)->stock = true;
        return b;
    }();
    return bitmap;
}

}  // namespace sys::gdi

// Walks the whole table, so the cost grows with the number of objects.
int sys::LiveObjectCount() {
    int count = 0;
    for (const auto& entry : gdi::Objects()) {
        count += entry.second->stock ? 0 : 1;
    }
    return count;
}

using namespace sys::gdi;

// Null comes back both for a number out of range and for one of the unused slots inside it.
HGDIOBJ GetStockObject(int which) {
    if (which < 0 || which >= kStockCount) {
        return nullptr;
    }
    return Stock()[std::size_t(which)];
}

// Fails without changing anything for an unknown handle, a stock object or a bitmap whose
// selection count is above zero. Otherwise the object is destroyed, and pointers to it obtained
// earlier become invalid.
BOOL DeleteObject(HGDIOBJ obj) {
    Object* o = FindObject(obj);
    if (!o || o->stock) {
        return FALSE;
    }
    if (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selections > 0) {
        return FALSE;  // still selected into a device context
    }
    // The lookup above has just remembered this object. Unless the record is cleared before the
    // erase, the next FindObject with the same handle would return a pointer to freed memory.
    if (LastFound().handle == reinterpret_cast<std::uintptr_t>(obj)) {
        LastFound() = LastObject{};
    }
    Objects().erase(reinterpret_cast<std::uintptr_t>(obj));
    return TRUE;
}

int GetObject(HGDIOBJ obj, int bytes, void* out) {
    Object* o = FindObject(obj);
    if (!o) {
        return 0;
    }
    // Generic, so that sizeof gives the size of the particular record passed in. With no buffer it
    // returns the size needed; otherwise it copies as much as fits in bytes and returns that
    // count.
    auto copy = [&](const auto& record) {
        int n = static_cast<int>(sizeof(record));
        if (!out) {
            return n;
        }
        n = std::min(n, bytes);
        // The clamp keeps a negative bytes from turning into a huge unsigned length.
        std::memcpy(out, &record, std::size_t(std::max(n, 0)));
        return n;
    };
    switch (o->kind) {
        case Kind::Bitmap: {
            const auto* b = static_cast<Bitmap*>(o);
            // The row size is the one GetBitmapBits and SetBitmapBits use, so bmWidthBytes *
            // bmHeight is the buffer a full copy needs. The pixel pointer is left null, and the
            // bits are reached through those calls.
            BITMAP bm{0,      b->width, b->height, BitmapRowBytes(*b), 1, BYTE(b->mono ? 1 : 32),
                      nullptr};
            return copy(bm);
        }
        case Kind::Pen: {
            const auto* p = static_cast<Pen*>(o);
            // A pen has a single width, carried in x; y is always 0.
            LOGPEN lp{UINT(p->style), POINT{p->width, 0}, p->color};
            return copy(lp);
        }
        case Kind::Brush: {
            const auto* b = static_cast<Brush*>(o);
            LOGBRUSH lb{b->style, b->color, 0};
            return copy(lb);
        }
        case Kind::Palette: {
            const WORD entries = WORD(static_cast<Palette*>(o)->entries.size());
            return copy(entries);  // the number of entries
        }
        default:
            return 0;
    }
}

// ---- Pens and brushes ---------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    // A width of 0 or less becomes 1, and GetObject then reports 1.
    p->width = std::max(width, 1);
    p->color = color;
    return static_cast<HPEN>(AddObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    assert(pen && "CreatePenIndirect: pass a LOGPEN");
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->color = color;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

// Hatched and pattern brushes are drawn solid in their colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    assert(brush && "CreateBrushIndirect: pass a LOGBRUSH");
    auto b = std::make_unique<Brush>();
    // BS_HOLLOW has the same value as BS_NULL and is kept with it. The hatch is not stored, so
    // GetObject reports 0 for it.
    b->style = brush->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    b->color = brush->lbColor;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

// ---- System colours -----------------------------------------------------------------------
COLORREF GetSysColor(int index) {
    // The 0 returned for a bad index is also black, a real entry in the table, so the result alone
    // does not reveal the error.
    if (index < 0 || index >= COLOR_COUNT) {
        return 0;
    }
    return kSysColors[std::size_t(index)];
}

// Each colour's brush is made once and its handle reused. Being a stock object it cannot be
// deleted by a caller, which keeps the cached handle valid.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= COLOR_COUNT) {
        return nullptr;
    }
    HBRUSH& h = SysBrushHandles()[std::size_t(index)];
    if (!h) {
        h = static_cast<HBRUSH>(StockBrush(kSysColors[std::size_t(index)]));
    }
    return h;
}

// ---- Bitmaps ------------------------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    const bool mono = planes == 1 && bitsPerPixel == 1;
    assert((mono || (planes == 1 && bitsPerPixel == 32)) &&
           "CreateBitmap: only 1-bit monochrome and 32-bit colour bitmaps are made");
    HBITMAP b = NewBitmap(width, height, mono);
    // With no bits the bitmap stays all zero. Otherwise bits must hold every row in full, padding
    // included: a 17 x 2 monochrome bitmap reads 4 * 2 = 8 bytes.
    if (b && bits) {
        auto* bm = Find<Bitmap>(b, Kind::Bitmap);
        SetBitmapBits(b, DWORD(BitmapRowBytes(*bm) * height), bits);
    }
    return b;
}

LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* bits) {
    auto* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (!b || !bits || bytes <= 0) {
        return 0;
    }
    const int rowBytes = BitmapRowBytes(*b);
    // The copy may end inside a row. A 10 x 3 monochrome bitmap has 2-byte rows and 6 bytes in
    // all; asked for 5, the last row supplies just one.
    const LONG total = std::min<LONG>(bytes, LONG(rowBytes) * b->height);
    auto* out = static_cast<BYTE*>(bits);
    // The monochrome branch only sets bits, so the buffer must start at zero. This also leaves the
    // padding bits 0.
    std::memset(out, 0, std::size_t(total));
    // Row by row: a colour row is its pixels' bytes, blue, green, red, 0 in memory order.
    for (LONG start = 0, y = 0; start < total; start += rowBytes, ++y) {
        const int n = int(std::min<LONG>(rowBytes, total - start));
        const std::uint32_t* row = b->pixels.data() + std::size_t(y) * b->width;
        BYTE* o = out + start;
        if (!b->mono && std::endian::native == std::endian::little) {
            std::memcpy(o, row, std::size_t(n));
            continue;
        }
        for (int col = 0; col < n; ++col) {
            if (b->mono) {
                for (int bit = 0; bit < 8; ++bit) {
                    // The highest bit of a byte is the leftmost pixel. At width 10, byte 1 holds
                    // pixels 8 and 9 in its top two bits, and the other six are padding.
                    const int x = col * 8 + bit;
                    if (x < b->width && row[x] != 0) {
                        o[col] |= BYTE(0x80 >> bit);
                    }
                }
            } else {
                o[col] = BYTE(row[col / 4] >> (8 * (col % 4)));
            }
        }
    }
    return total;
}

// Returns the number of bytes used, at most the size of the bitmap. Pixels beyond them keep their
// values.
LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits) {
    auto* b = Find<Bitmap>(bmp, Kind::Bitmap);
    if (!b || !bits) {
        return 0;
    }
    const int rowBytes = BitmapRowBytes(*b);
    const LONG total = LONG(std::min<std::uint64_t>(bytes, std::uint64_t(rowBytes) * b->height));
    const auto* in = static_cast<const BYTE*>(bits);
    // A bitmap with no width has 0 bytes a row, but total is then 0 too, so the divisions below
    // are not reached.
    for (LONG i = 0; i < total; ++i) {
        const int y = int(i / rowBytes);
        const int col = int(i % rowBytes);
        if (b->mono) {
            for (int bit = 0; bit < 8; ++bit) {
                const int x = col * 8 + bit;
                if (x < b->width) {
                    b->pixels[std::size_t(y) * b->width + x] =
                        (in[i] & (0x80 >> bit)) ? 0xFFFFFFu : 0u;
                }
            }
        } else {
            // Byte 5 of a row belongs to pixel 1 with shift 8, its green. Only that byte is
            // replaced, so data ending inside a pixel leaves its other colours as they were.
            std::uint32_t& p = b->pixels[std::size_t(y) * b->width + col / 4];
            const int shift = 8 * (col % 4);
            p = (p & ~(0xFFu << shift)) | (std::uint32_t(in[i]) << shift);
            // Drops the fourth byte of the input, so stored pixels keep 0 in their top byte.
            p &= 0xFFFFFF;
        }
    }
    return total;
}

// ---- Palettes -----------------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette) {
    assert(palette && "CreatePalette: pass a LOGPALETTE");
    auto p = std::make_unique<Palette>();
    // palPalEntry is declared with one element, but the caller's block must hold palNumEntries of
    // them in a row. They are copied, so the block may be freed afterwards.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(AddObject(std::move(p)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    auto* p = Find<Palette>(palette, Kind::Palette);
    if (!p) {
        return 0;
    }
    const UINT size = UINT(p->entries.size());
    // Without a buffer the answer is the palette's full size, whatever start and count are.
    if (!out) {
        return size;
    }
    if (start >= size) {
        return 0;
    }
    // The test above keeps this unsigned subtraction from wrapping. In the 20-entry stock palette,
    // start 18 and count 10 give 2 entries.
    const UINT n = std::min(count, size - start);
    std::copy_n(p->entries.begin() + start, n, out);
    return n;
}

// ---- Regions ------------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(sys::Region::Rect(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    assert(r && "CreateRectRgnIndirect: pass a RECT");
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return NewRegion(sys::Region::Ellipse(RECT{left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
    assert(r && "CreateEllipticRgnIndirect: pass a RECT");
    return CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    RegionObject* d = FindRegion(dst);
    RegionObject* ra = FindRegion(a);
    // RGN_COPY ignores b; using ra in its place lets the null test below pass.
    RegionObject* rb = mode == RGN_COPY ? ra : FindRegion(b);
    if (!d || !ra || !rb) {
        return RGN_ERROR;
    }
    // Working on a copy lets dst be the same region as a or b, and leaves dst untouched when the
    // mode is unknown.
    sys::Region result = ra->region;
    switch (mode) {
        case RGN_AND:
            result.intersect(rb->region);
            break;
        case RGN_OR:
            result.unite(rb->region);
            break;
        case RGN_XOR:
            result.xorWith(rb->region);
            break;
        case RGN_DIFF:
            result.subtract(rb->region);
            break;
        case RGN_COPY:
            break;
        default:
            return RGN_ERROR;
    }
    d->region = std::move(result);
    return RegionKind(d->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    RegionObject* r = FindRegion(rgn);
    return r && r->region.contains(x, y);
}

int GetRgnBox(HRGN rgn, RECT* out) {
    RegionObject* r = FindRegion(rgn);
    if (!r) {
        return RGN_ERROR;
    }
    if (out) {
        *out = r->region.bounds();
    }
    return RegionKind(r->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    RegionObject* r = FindRegion(rgn);
    if (!r) {
        return RGN_ERROR;
    }
    r->region.offset(dx, dy);
    return RegionKind(r->region);
}

// An unknown handle equals nothing, not even itself.
BOOL EqualRgn(HRGN a, HRGN b) {
    RegionObject* ra = FindRegion(a);
    RegionObject* rb = FindRegion(b);
    return ra && rb && ra->region == rb->region;
}

// Replaces the shape inside the existing object, so the handle stays the same; an unknown handle
// is ignored.
void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    if (RegionObject* r = FindRegion(rgn)) {
        r->region = sys::Region::Rect(RECT{left, top, right, bottom});
    }
}
