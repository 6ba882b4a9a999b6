// What the drawing files (gdi*.cpp, text.cpp, cursor.cpp) share: the drawing objects behind
// the handles, the device contexts, and the pixel target a context draws onto.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "system/core/region.h"
#include "system/core/wintypes.h"
#include "system/gdi/gditypes.h"

namespace sys::gdi {

// ---- Objects ------------------------------------------------------------------------------
enum class Kind { Pen, Brush, Bitmap, Region, Palette, Font };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;  // stock objects are never deleted
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

// A bitmap keeps one 0x00RRGGBB value a pixel, also when it is monochrome: then every pixel is
// exactly black (0) or white (0xFFFFFF), and GetBitmapBits packs them into bits.
struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    int width = 0;
    int height = 0;
    bool mono = false;
    std::vector<std::uint32_t> pixels;
    int selections = 0;  // device contexts that hold it
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Region) {}
    Region region;
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
};

// A handle that has never been handed out before; the object lives until DeleteObject.
HGDIOBJ AddObject(std::unique_ptr<Object> object);
// The live object behind a handle, or null for anything else.
Object* FindObject(HGDIOBJ handle);
template <class T>
T* Find(HGDIOBJ handle, Kind kind) {
    Object* o = FindObject(handle);
    return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
// A brush handle or (HBRUSH)(COLOR_xxx + 1); null for anything else.
const Brush* ResolveBrush(HBRUSH brush);
// The 1 x 1 monochrome bitmap a new memory context holds.
HBITMAP DefaultBitmap();

// A fresh unique handle value for any kind of handle (objects, contexts, cursors, icons).
std::uintptr_t NewHandleValue();

// ---- Device contexts ----------------------------------------------------------------------
struct State {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HBITMAP bitmap = nullptr;  // memory contexts only
    HPALETTE palette = nullptr;
    HFONT font = nullptr;
    int rop2 = R2_COPYPEN;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT viewportOrg;
    POINT windowOrg;
    POINT position;
    std::optional<Region> clip;  // SelectClipRgn / IntersectClipRect, device coordinates
};

struct DC {
    enum class Type { Screen, Memory };
    Type type = Type::Screen;
    HWND hwnd = nullptr;  // screen contexts: null for the whole screen
    bool client = true;
    std::optional<Region> extraClip;  // screen coordinates
    State state;
    std::vector<State> saved;
    // The clip in target coordinates, recomputed when its key changes.
    struct Cache {
        bool valid = false;
        std::uint64_t layout = 0;
        std::uint64_t clipVersion = 0;
        const void* surface = nullptr;
        int width = 0;
        int height = 0;
        POINT origin;
        Region clip;
        RECT bounds{};  // of clip
        // The owed repaints bounds was last settled against, and the layout then.
        std::uint64_t settledOwed = 0;
        std::uint64_t settledLayout = 0;
        // The origin its maker knew, and the layout it was known for.
        bool haveKnownOrigin = false;
        std::uint64_t knownLayout = 0;
        POINT knownOrigin{};
    } cache;
    std::uint64_t clipVersion = 1;
};

DC* FindDC(HDC dc);

// Where a context draws: a block of 0x00RRGGBB pixels, the clip in its coordinates, and the
// offset from logical coordinates (surface = logical + dx, dy).
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // pixels from one row to the next
    bool mono = false;
    bool screen = false;
    const Region* clip = nullptr;
    int dx = 0;
    int dy = 0;
};
// The target of a context, its clip brought up to date.
Target TargetOf(DC& dc);

// The colour c as the target stores it: itself on colour targets, black or white on
// monochrome ones (white when the mean of its three components is at least 128).
std::uint32_t StoredColor(const Target& t, COLORREF c);
// Marks a rectangle of the target as changed (the screen's dirty area).
void Touched(const Target& t, const RECT& r);
// Calls visit(part) for each non-empty part of r inside one of clip's rectangles, top to
// bottom. The rectangles are disjoint, so every point of r inside the clip is in one part.
template <class Visit>
void ForEachClipPart(const Region& clip, const RECT& r, Visit visit) {
    const RECT* c = clip.rects();
    for (const RECT* end = c + clip.rectCount(); c != end && c->top < r.bottom; ++c) {
        const RECT part{std::max(r.left, c->left), std::max(r.top, c->top),
                        std::min(r.right, c->right), std::min(r.bottom, c->bottom)};
        if (part.left < part.right && part.top < part.bottom) {
            visit(part);
        }
    }
}
// Writes colour (0x00RRGGBB) over the pixels of region (target coordinates, already clipped)
// through the binary raster operation rop2.
void PaintRegion(const Target& t, const Region& region, std::uint32_t color, int rop2);
// The same for one span of one row.
void PaintSpan(const Target& t, int y, int x0, int x1, std::uint32_t color, int rop2);
// The same for a rectangle (target coordinates) through the target's clip.
void PaintClippedRect(const Target& t, const RECT& r, std::uint32_t color, int rop2);

// Solid fills of count rectangles (logical coordinates of dc) through its clip, done row by row:
// in each row the rectangles in their order, so every pixel ends as the last one covering it
// leaves it, as count FillRect calls in that order would. A frame's sides, its outlines and
// bands, then cost one pass down the target instead of one per fill. Rectangles whose brush is
// null or hollow paint nothing.
BOOL FillRectsByRows(HDC dc, const RECT* rects, const HBRUSH* brushes, int count);

// The pixels of box (target coordinates, on the target), row by row, into out.
void ReadBox(const Target& t, const RECT& box, std::vector<std::uint32_t>& out);
// Writes the parts of area (within box) that lie in the target's clip from pixels, box's
// pixels row by row; returns the bounds of what it wrote.
RECT WriteBox(const Target& t, const RECT& box, const RECT& area,
              const std::vector<std::uint32_t>& pixels);

// The pixels of r (logical coordinates of dc), row by row, when every pixel of r lies inside
// dc's clip on the screen; false, out untouched, otherwise.
bool ReadWholeRect(HDC dc, const RECT& r, std::vector<std::uint32_t>& out);
// Writes such a block of pixels back over r through dc's clip (the screen only).
bool WriteRect(HDC dc, const RECT& r, const std::vector<std::uint32_t>& pixels);

}  // namespace sys::gdi
