// Cursors and icons: the built-in shapes, cursors made from masks, the shown cursor, the
// mouse position, application icons and DrawIcon.
#include "system/gdi/cursor.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "system/backends/backend.h"
#include "system/core/resource.h"
#include "system/core/screen.h"
#include "system/gdi/gdiinternal.h"

namespace sys {

namespace {

// Largest side of a cursor made from masks.
constexpr int kMaxCursorSide = 256;

// An entry of the cursor table. An empty kind marks "no such cursor" between BuiltIn and
// LoadCursor, and builtIn keeps DestroyCursor from removing an entry whose handle LoadCursor
// remembers.
struct CursorObject {
    CursorImage image;
    std::string kind;
    bool builtIn = false;
};

// A shape as text, one string for each row from the top. The hot spot is counted in columns and
// rows from the top-left character.
struct Art {
    const char* kind;
    int hotX;
    int hotY;
    std::vector<const char*> rows;  // '.' transparent, '#' black, 'o' white, 'x' inverted
};

// ---- The built-in shapes ------------------------------------------------------------------
const Art kArrow{
    "arrow",
    0,
    0,
    {"#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......",
     "#ooooo#.....", "#oooooo#....", "#ooooooo#...", "#oooooooo#..", "#ooooo#####.", "#oo#oo#.....",
     "#o#.#oo#....", "##..#oo#....", "#....#oo#...", ".....#oo#...", "......##...."}};

const Art kWait{
    "wait",
    7,
    10,
    {"###############", "#ooooooooooooo#", ".#ooooooooooo#.", ".#o#########o#.", "..#o#######o#..",
     "...#o#####o#...", "....#o###o#....", ".....#o#o#.....", "......#o#......", ".....#ooo#.....",
     "....#oo#oo#....", "...#ooo#ooo#...", "..#ooo###ooo#..", ".#oo#######oo#.", ".#o#########o#.",
     "#ooooooooooooo#", "###############"}};

const Art kIBeam{
    "ibeam",
    3,
    8,
    {"ooo.ooo", "###o###", "ooo#ooo", "..o#o..", "..o#o..", "..o#o..", "..o#o..", "..o#o..",
     "..o#o..", "..o#o..", "..o#o..", "..o#o..", "..o#o..", "ooo#ooo", "###o###", "ooo.ooo"}};

// The hot spot is the tip, the single black pixel in the top row.
const Art kUpArrow{"uparrow",
                   5,
                   0,
                   {".....#.....", "....#o#....", "...#ooo#...", "..#ooooo#..", ".#ooooooo#.",
                    "#####o#####", "....#o#....", "....#o#....", "....#o#....", "....#o#....",
                    "....#o#....", "....#o#....", "....###...."}};

// 21 columns by 9 rows with the hot spot in the very middle. BuiltIn derives the north-south and
// four-way arrows from this shape, and its offsets there depend on this size.
const Art kSizeWE{"sizewe",
                  10,
                  4,
                  {"....#...........#....", "...##...........##...", "..#o#############o#..",
                   ".#ooooooooooooooooo#.", "#ooooooooooooooooooo#", ".#ooooooooooooooooo#.",
                   "..#o#############o#..", "...##...........##...", "....#...........#...."}};

const Art kCross{"cross",
                 7,
                 7,
                 {"......###......", "......#o#......", "......#o#......", "......#o#......",
                  "......#o#......", "......#o#......", "#######o#######", "#ooooooxooooooo#",
                  "#######o#######", "......#o#......", "......#o#......", "......#o#......",
                  "......#o#......", "......#o#......", "......###......"}};

// The shape goes into the top-left corner of a kCursorSize square and the rest stays transparent.
// All shapes thus have the same size, which Transposed and Overlay rely on.
CursorImage ImageFromArt(const Art& art) {
    CursorImage img;
    img.width = kCursorSize;
    img.height = kCursorSize;
    img.hotX = art.hotX;
    img.hotY = art.hotY;
    img.pixels.assign(std::size_t(kCursorSize) * kCursorSize, CursorImage::Transparent);
    for (std::size_t y = 0; y < art.rows.size() && y < std::size_t(kCursorSize); ++y) {
        // The row's terminating null ends the loop, so rows may be shorter than the square; longer
        // ones are cut at its edge.
        for (std::size_t x = 0; art.rows[y][x] && x < std::size_t(kCursorSize); ++x) {
            const char c = art.rows[y][x];
            img.pixels[y * kCursorSize + x] = c == '#'   ? CursorImage::Black
                                              : c == 'o' ? CursorImage::White
                                              : c == 'x' ? CursorImage::Invert
                                                         : CursorImage::Transparent;
        }
    }
    return img;
}

// Mirrors the image at its main diagonal, turning west-east into north-south. The image must be
// square, because width serves as the row length of both source and result. The hot spot follows:
// (10, 4) becomes (4, 10).
CursorImage Transposed(const CursorImage& img) {
    CursorImage t = img;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            t.pixels[std::size_t(x) * img.width + y] = img.pixels[std::size_t(y) * img.width + x];
        }
    }
    std::swap(t.hotX, t.hotY);
    return t;
}

// The west-east arrow turned by 45 degrees: the diagonal from the top-left (nwse) or from the
// bottom-left (nesw), drawn as a thick black line with white inside and arrow heads.
CursorImage Diagonal(bool fromTopLeft) {
    CursorImage img;
    img.width = img.height = kCursorSize;
    img.hotX = img.hotY = 8;
    img.pixels.assign(std::size_t(kCursorSize) * kCursorSize, CursorImage::Transparent);
    auto put = [&](int x, int y, CursorImage::Pixel p) {
        // The other diagonal is the same drawing flipped within rows 0 to 16. Row 8 stays in
        // place, so the hot spot (8, 8) holds for both.
        const int yy = fromTopLeft ? y : 16 - y;
        // The thick strokes reach one pixel beyond the figure, for instance to column -1, so
        // points outside the square are dropped here.
        if (x >= 0 && yy >= 0 && x < kCursorSize && yy < kCursorSize) {
            img.pixels[std::size_t(yy) * kCursorSize + x] = p;
        }
    };
    // Black has to come first: it is three pixels wide and the white pass then covers its middle.
    // In row 4 the first pass blackens columns 3 to 5 and the second turns column 4 white, leaving
    // a black outline on both sides.
    for (int pass = 0; pass < 2; ++pass) {
        const auto p = pass == 0 ? CursorImage::Black : CursorImage::White;
        const int grow = pass == 0 ? 1 : 0;
        for (int i = 1; i < 16; ++i) {
            for (int d = -grow; d <= grow; ++d) {
                put(i + d, i, p);
            }
        }
        // Each head is two strokes along the edges meeting at a corner, one horizontal and one
        // vertical. The white strokes start one pixel further in and are one shorter, 5 instead of
        // 6, so the black corner remains.
        for (int i = 0; i < 6 - pass; ++i) {  // the two arrow heads
            for (int d = -grow; d <= grow; ++d) {
                put(pass + i, pass + d, p);
                put(pass + d, pass + i, p);
                put(16 - pass - i, 16 - pass + d, p);
                put(16 - pass + d, 16 - pass - i, p);
            }
        }
    }
    return img;
}

// Pixels of b win wherever they are not transparent; size and hot spot come from a. Both images
// must have the same size, since one index runs through both.
CursorImage Overlay(const CursorImage& a, const CursorImage& b) {
    CursorImage out = a;
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        if (b.pixels[i] != CursorImage::Transparent) {
            out.pixels[i] = b.pixels[i];
        }
    }
    return out;
}

// The image moved right by dx and down by dy (both >= 0); what leaves the square is lost.
CursorImage Shifted(const CursorImage& img, int dx, int dy) {
    // The copy brings over the size and also the hot spot, which is not moved along with the
    // pixels; the caller sets it when it matters.
    CursorImage out = img;
    std::fill(out.pixels.begin(), out.pixels.end(), CursorImage::Transparent);
    for (int y = 0; y + dy < img.height; ++y) {
        for (int x = 0; x + dx < img.width; ++x) {
            out.pixels[std::size_t(y + dy) * img.width + x + dx] =
                img.pixels[std::size_t(y) * img.width + x];
        }
    }
    return out;
}

// ---- The cursor table ---------------------------------------------------------------------
std::unordered_map<std::uintptr_t, CursorObject>& Cursors() {
    static std::unordered_map<std::uintptr_t, CursorObject> cursors;
    return cursors;
}

// The handle is a plain number used as the key of the table and not an address, so a stale or
// foreign one is simply not found.
HCURSOR AddCursor(CursorObject c) {
    const std::uintptr_t h = gdi::NewHandleValue();
    Cursors().emplace(h, std::move(c));
    return reinterpret_cast<HCURSOR>(h);
}

// Builds the image anew on every call; LoadCursor keeps the result so that this happens once for
// each id. An unknown id gives an object with an empty kind.
CursorObject BuiltIn(int id) {
    // The sizing arrows share one west-east shape, turned or centred as needed.
    const CursorImage we = ImageFromArt(kSizeWE);
    CursorImage ns = Transposed(we);
    switch (id) {
        case 32512:
            return {ImageFromArt(kArrow), "arrow", true};
        case 32513:
            return {ImageFromArt(kIBeam), "ibeam", true};
        case 32514:
            return {ImageFromArt(kWait), "wait", true};
        case 32515:
            return {ImageFromArt(kCross), "cross", true};
        case 32516:
            return {ImageFromArt(kUpArrow), "uparrow", true};
        case 32642:
            return {Diagonal(true), "sizenwse", true};
        case 32643:
            return {Diagonal(false), "sizenesw", true};
        case 32644:
            return {we, "sizewe", true};
        case 32645:
            return {ns, "sizens", true};
        case 32646: {
            // Both arrows crossing at their middles.
            CursorImage all = Overlay(Shifted(ns, 6, 0), Shifted(we, 0, 6));
            // Shifted and Overlay leave the hot spot of the north-south arrow, (4, 10), so it is
            // set to the common middle here.
            all.hotX = all.hotY = 10;
            return {all, "sizeall", true};
        }
        default:
            return {};
    }
}

// The cursor last set, null for none. SetCursor accepts just handles found in the table and
// DestroyCursor clears this one before erasing it, so a handle held here has an entry.
HCURSOR& Current() {
    static HCURSOR current = nullptr;
    return current;
}

// The cursor is shown while the count is 0 or more. Hiding twice gives -2, and it takes two calls
// to show it again.
int& ShowCount() {
    static int count = 0;
    return count;
}

POINT& Mouse() {
    static POINT p;
    return p;
}

// Has to run after each change of Current() or ShowCount(), or the backend keeps the old state.
// The image passed lies inside the cursor table and is valid until its entry is erased; adding
// other cursors does not move it.
void TellBackend() {
    TheBackend().SetCursor(ShowCount() >= 0 ? CursorImageOf(Current()) : nullptr);
}

// ---- Icons --------------------------------------------------------------------------------
using IconPixels = std::vector<std::uint32_t>;

// Entries are not erased in this file, so an icon handle stays good once it has been given out.
std::unordered_map<std::uintptr_t, IconPixels>& Icons() {
    static std::unordered_map<std::uintptr_t, IconPixels> icons;
    return icons;
}

std::map<std::string, HICON>& IconNames() {
    static std::map<std::string, HICON> names;
    return names;
}

HICON AddIcon(IconPixels pixels) {
    const std::uintptr_t h = gdi::NewHandleValue();
    Icons().emplace(h, std::move(pixels));
    return reinterpret_cast<HICON>(h);
}

// A small window: black border, blue caption, white inside.
IconPixels ApplicationIcon() {
    IconPixels p(std::size_t(kIconSize) * kIconSize, kIconTransparent);
    for (int y = 3; y < 29; ++y) {
        for (int x = 2; x < 30; ++x) {
            // The frame covers columns 2 to 29 and rows 3 to 28. Row 3 is border, so the blue
            // caption fills rows 4 to 8 and white starts at row 9.
            const bool border = x == 2 || x == 29 || y == 3 || y == 28;
            p[std::size_t(y) * kIconSize + x] = border ? 0x000000 : (y < 9 ? 0x0A50B4 : 0xFFFFFF);
        }
    }
    return p;
}

// A yellow disc with a black exclamation mark.
IconPixels ExclamationIcon() {
    IconPixels p(std::size_t(kIconSize) * kIconSize, kIconTransparent);
    Region disc = Region::Ellipse(RECT{1, 1, 31, 31});
    Region inner = Region::Ellipse(RECT{2, 2, 30, 30});
    disc.forEachSpan([&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            // The inner disc is one pixel smaller all round, so what lies in the outer disc alone
            // becomes a black rim.
            p[std::size_t(y) * kIconSize + x] = inner.contains(x, y) ? 0xFFD800 : 0x000000;
        }
    });
    // The mark is 4 pixels wide: the stroke takes rows 6 to 18 and the dot rows 22 to 25.
    for (int y = 6; y < 26; ++y) {
        if (y >= 19 && y < 22) {
            continue;  // the gap between the stroke and the dot
        }
        for (int x = 14; x < 18; ++x) {
            p[std::size_t(y) * kIconSize + x] = 0x000000;
        }
    }
    return p;
}

// Both icons are made on the first call, whatever the name, and their handles stay the same
// afterwards. The names are compared as pointer values, because the IDI_ constants are numbers
// cast to pointers and not text.
HICON BuiltInIcon(LPCSTR name) {
    static const HICON application = AddIcon(ApplicationIcon());
    static const HICON exclamation = AddIcon(ExclamationIcon());
    if (name == IDI_APPLICATION) {
        return application;
    }
    if (name == IDI_EXCLAMATION) {
        return exclamation;
    }
    return nullptr;
}

}  // namespace

// DrawIcon indexes kIconSize times kIconSize pixels without looking at the length, so the caller
// must pass exactly that many. LoadIcon searches by what ResourceKey returns, so the name has to
// be in that form.
void RegisterIcon(const std::string& name, const std::vector<std::uint32_t>& pixels) {
    assert(pixels.size() == std::size_t(kIconSize) * kIconSize &&
           "RegisterIcon: an icon has exactly kIconSize x kIconSize pixels");
    auto it = IconNames().find(name);
    if (it != IconNames().end()) {
        // A name registered again keeps its handle and gets new pixels, so handles loaded earlier
        // draw the new picture.
        Icons()[reinterpret_cast<std::uintptr_t>(it->second)] = pixels;
        return;
    }
    IconNames()[name] = AddIcon(pixels);
}

// The pointer leads into the table and ends with DestroyCursor for that handle, so callers should
// not keep it. Null for an unknown handle.
const CursorImage* CursorImageOf(HCURSOR cursor) {
    auto it = Cursors().find(reinterpret_cast<std::uintptr_t>(cursor));
    return it == Cursors().end() ? nullptr : &it->second.image;
}

std::string CursorKind(HCURSOR cursor) {
    auto it = Cursors().find(reinterpret_cast<std::uintptr_t>(cursor));
    return it == Cursors().end() ? std::string() : it->second.kind;
}

POINT MousePosition() {
    return Mouse();
}

void SetMousePosition(POINT p) {
    Mouse() = p;
}

}  // namespace sys

using namespace sys;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance || !IS_INTRESOURCE(name)) {
        return nullptr;  // the application defines no cursor resources
    }
    // The same id gives the same handle each time. That is sound because these entries are marked
    // builtIn and DestroyCursor refuses them.
    static std::map<std::uintptr_t, HCURSOR> loaded;
    const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(name);
    auto it = loaded.find(id);
    if (it != loaded.end()) {
        return it->second;
    }
    CursorObject c = BuiltIn(int(id));
    if (c.kind.empty()) {
        return nullptr;
    }
    return loaded[id] = AddCursor(std::move(c));
}

// Masks: rows of (width + 15) / 16 * 2 bytes, most significant bit leftmost.
HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andMask,
                     const void* xorMask) {
    if (!andMask || !xorMask || width <= 0 || height <= 0 || width > kMaxCursorSide ||
        height > kMaxCursorSide) {
        return nullptr;
    }
    // Rows are padded to whole 16-bit words: a width of 16 takes 2 bytes, a width of 17 takes 4.
    // Both masks must hold height rows of this length, which cannot be checked here.
    const int rowBytes = (width + 15) / 16 * 2;
    const auto* a = static_cast<const BYTE*>(andMask);
    const auto* x = static_cast<const BYTE*>(xorMask);
    CursorObject c;
    c.kind = "custom";
    c.image.width = width;
    c.image.height = height;
    // A hot spot outside the image is moved to the nearest edge: 40 in a cursor 32 wide becomes
    // 31.
    c.image.hotX = std::clamp(hotX, 0, width - 1);
    c.image.hotY = std::clamp(hotY, 0, height - 1);
    c.image.pixels.resize(std::size_t(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Column 10 is in the second byte of its row, with bit 0x80 >> 2 = 0x20.
            const std::size_t byte = std::size_t(row) * rowBytes + col / 8;
            const int bit = 0x80 >> (col % 8);
            const bool andBit = a[byte] & bit;
            const bool xorBit = x[byte] & bit;
            c.image.pixels[std::size_t(row) * width + col] =
                andBit ? (xorBit ? CursorImage::Invert : CursorImage::Transparent)
                       : (xorBit ? CursorImage::White : CursorImage::Black);
        }
    }
    return AddCursor(std::move(c));
}

// Returns FALSE for unknown handles, including those already destroyed, and for built-in cursors,
// which stay loaded.
BOOL DestroyCursor(HCURSOR cursor) {
    auto it = Cursors().find(reinterpret_cast<std::uintptr_t>(cursor));
    if (it == Cursors().end() || it->second.builtIn) {
        return FALSE;
    }
    // The backend is told while the entry still exists, so it is switched to no cursor before the
    // image it was given goes away.
    if (Current() == cursor) {
        Current() = nullptr;
        TellBackend();
    }
    Cursors().erase(it);
    return TRUE;
}

// Returns the cursor set before, or null. While the show count is negative the new cursor is
// remembered and appears once the count is back at 0.
HCURSOR SetCursor(HCURSOR cursor) {
    if (cursor && !CursorImageOf(cursor)) {
        cursor = nullptr;  // a destroyed or unknown cursor shows none
    }
    HCURSOR previous = Current();
    Current() = cursor;
    TellBackend();
    return previous;
}

HCURSOR GetCursor() {
    return Current();
}

BOOL GetCursorPos(POINT* out) {
    if (!out) {
        return FALSE;
    }
    *out = Mouse();
    return TRUE;
}

// Changes just the stored position that GetCursorPos and MousePosition read; the backend is not
// told, and the values are not limited to the screen.
BOOL SetCursorPos(int x, int y) {
    Mouse() = POINT{x, y};
    return TRUE;
}

// Returns the new count, not the old one: the first call with FALSE gives -1.
int ShowCursor(BOOL show) {
    ShowCount() += show ? 1 : -1;
    TellBackend();
    return ShowCount();
}

// Without an instance the name is one of the built-in icons; with one, it is looked up among those
// given to RegisterIcon. Null when there is no such icon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        return BuiltInIcon(name);
    }
    auto it = IconNames().find(ResourceKey(name));
    return it == IconNames().end() ? nullptr : it->second;
}

// Draws the icon's opaque pixels with its top-left at (x, y).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    auto it = Icons().find(reinterpret_cast<std::uintptr_t>(icon));
    gdi::DC* d = gdi::FindDC(dc);
    if (it == Icons().end() || !d) {
        return FALSE;
    }
    const gdi::Target t = gdi::TargetOf(*d);
    const IconPixels& p = it->second;
    for (int row = 0; row < kIconSize; ++row) {
        for (int col = 0; col < kIconSize; ++col) {
            const std::uint32_t px = p[std::size_t(row) * kIconSize + col];
            // t.dx and t.dy turn the logical position into one in the target's pixels.
            const int X = x + t.dx + col, Y = y + t.dy + row;
            // The transparent mark is compared before the colour is masked to 24 bits, as the mask
            // could make it look like a colour. The clip test also decides which positions are
            // written at all.
            if (px != kIconTransparent && t.clip->contains(X, Y)) {
                t.pixels[std::size_t(Y) * t.stride + X] =
                    gdi::StoredColor(t, FromScreenColor(px & 0xFFFFFF));
            }
        }
    }
    // The whole icon square is reported, including transparent and clipped pixels.
    gdi::Touched(t, RECT{x + t.dx, y + t.dy, x + t.dx + kIconSize, y + t.dy + kIconSize});
    return TRUE;
}

// Icons are shared resources that live as long as the program; there is nothing to free.
BOOL DestroyIcon(HICON icon) {
    // The result tells whether the handle is known; the icon can still be drawn afterwards.
    return Icons().count(reinterpret_cast<std::uintptr_t>(icon)) ? TRUE : FALSE;
}
