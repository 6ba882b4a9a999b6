// Device contexts, figures, fills, blits and device-independent bitmaps, checked pixel by
// pixel on an in-memory screen and in memory bitmaps.
#include "system/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "support/headless.h"
#include "system/core/bmptypes.h"
#include "system/core/region.h"
#include "system/core/screen.h"
#include "system/gdi/gdiinternal.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/gdi/screendc.h"
#include "system/window/create.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/styles.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace {

// A COLORREF keeps red in its low byte, while the screen stores 0xRRGGBB. The same red therefore
// reads as 0xFF0000 when a test looks at the screen directly.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Gives each test a new 200 x 150 screen and a context for the whole of it. The screen must exist
// before GetDC is called, and tests that change the clip or origin reset them before reading
// pixels by screen position.
class Gdi : public ::testing::Test {
  protected:
    void SetUp() override {
        sys::CreateScreen(200, 150);
        screen = GetDC(nullptr);
    }
    void TearDown() override { ReleaseDC(nullptr, screen); }

    // The fill goes through the shared context, so it covers the whole screen only while no clip
    // is selected and the origin is (0, 0).
    void Clear(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT all{0, 0, 200, 150};
        FillRect(screen, &all, b);
        DeleteObject(b);
    }
    // The pixels of a rectangle of the screen that hold colour c.
    sys::Region PixelsOf(COLORREF c, RECT area = RECT{0, 0, 200, 150}) {
        sys::Region r;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // GetPixel gives CLR_INVALID outside the clip, so clipped-off pixels are left out
                // of the result even if the screen holds colour c there.
                if (GetPixel(screen, x, y) == c) {
                    r.unite(sys::Region::Rect(RECT{x, y, x + 1, y + 1}));
                }
            }
        }
        return r;
    }

    HDC screen = nullptr;
};

// The pixels of shape with a 4-neighbour outside it.
sys::Region Outline(const sys::Region& shape) {
    sys::Region out;
    // Spans are half-open: x1 is the first column past the run. Diagonal neighbours do not count,
    // which matches the one-pixel line that the pens draw around a figure.
    shape.forEachSpan([&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            if (!shape.contains(x - 1, y) || !shape.contains(x + 1, y) ||
                !shape.contains(x, y - 1) || !shape.contains(x, y + 1)) {
                out.unite(sys::Region::Rect(RECT{x, y, x + 1, y + 1}));
            }
        }
    });
    return out;
}

TEST_F(Gdi, PureRedRoundTripsExactlyAndMarksTheScreenDirty) {
    // Discards the dirty area gathered so far, so that what is read below comes from the single
    // SetPixel.
    sys::TheScreen().takeDirty();
    EXPECT_EQ(SetPixel(screen, 0, 0, kRed), kRed);
    EXPECT_EQ(GetPixel(screen, 0, 0), kRed);
    EXPECT_EQ(sys::TheScreen().get(0, 0), 0xFF0000u);
    const RECT d = sys::TheScreen().dirty();
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.right, 1);
    // Columns run from 0 to 199 and rows from 0 to 149. The first position past either edge fails,
    // for writing as for reading, and so does a negative one.
    EXPECT_EQ(SetPixel(screen, 200, 0, kRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(screen, -1, 3), CLR_INVALID);
    EXPECT_EQ(GetPixel(screen, 5, 150), CLR_INVALID);
}

TEST_F(Gdi, FreehandMarkIsTheEllipseInRedPenAndBrush) {
    Clear(kBlack);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldPen = SelectObject(screen, pen);
    HGDIOBJ oldBrush = SelectObject(screen, brush);
    Ellipse(screen, 45, 55, 55, 65);
    // With pen and brush in one colour, outline and inside merge. Equality with the region shows
    // that the pen adds nothing outside the 10 x 10 box, whose right and bottom edges are
    // excluded.
    EXPECT_TRUE(PixelsOf(kRed) == sys::Region::Ellipse(RECT{45, 55, 55, 65}));
    // The old objects go back in first, so that neither new one is still in use when it is
    // deleted.
    SelectObject(screen, oldPen);
    SelectObject(screen, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(Gdi, FiguresFillWithTheBrushAndOutlineWithThePen) {
    struct Case {
        bool ellipse;
        int pen;
        int brush;
    };
    const Case cases[] = {{true, BLACK_PEN, WHITE_BRUSH},
                          {false, BLACK_PEN, WHITE_BRUSH},
                          {true, NULL_PEN, WHITE_BRUSH},
                          {false, BLACK_PEN, NULL_BRUSH},
                          {true, BLACK_PEN, NULL_BRUSH}};
    const RECT box{10, 20, 31, 34};
    for (const Case& c : cases) {
        // The blue ground is neither the pen's black nor the brush's white, so an untouched pixel
        // cannot be taken for a drawn one.
        Clear(RGB(0, 0, 200));
        SelectObject(screen, GetStockObject(c.pen));
        SelectObject(screen, GetStockObject(c.brush));
        if (c.ellipse) {
            Ellipse(screen, box.left, box.top, box.right, box.bottom);
        } else {
            Rectangle(screen, box.left, box.top, box.right, box.bottom);
        }
        const sys::Region shape = c.ellipse ? sys::Region::Ellipse(box) : sys::Region::Rect(box);
        // Without a pen there is no outline to subtract, and the brush is expected to fill the
        // whole shape up to its last row and column.
        sys::Region outline = c.pen == NULL_PEN ? sys::Region() : Outline(shape);
        sys::Region inside = shape;
        inside.subtract(outline);
        EXPECT_TRUE(PixelsOf(kBlack) == outline) << c.ellipse << c.pen << c.brush;
        // A null brush leaves the blue ground inside, so no white pixel may appear.
        EXPECT_TRUE(PixelsOf(kWhite) == (c.brush == NULL_BRUSH ? sys::Region() : inside));
    }
}

TEST_F(Gdi, ProgressBarRectangleCoversLeftToRightMinusOne) {
    Clear(kWhite);
    HBRUSH bar = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    HGDIOBJ old = SelectObject(screen, bar);
    SetROP2(screen, R2_COPYPEN);
    // The right edge is 10 + 37 = 47 and is excluded, so the frame's last column is 46 and column
    // 47 stays white. The black frame comes from the context's default pen, as no pen is selected
    // here.
    Rectangle(screen, 10, 10, 10 + 37 * 100 / 100, 20);
    EXPECT_EQ(GetPixel(screen, 10, 10), kBlack);
    EXPECT_EQ(GetPixel(screen, 46, 19), kBlack);
    EXPECT_EQ(GetPixel(screen, 47, 15), kWhite);
    EXPECT_EQ(GetPixel(screen, 20, 15), GetSysColor(COLOR_ACTIVECAPTION));
    SelectObject(screen, old);
    DeleteObject(bar);
}

TEST_F(Gdi, Rop2ModesCombinePenAndScreen) {
    struct Case {
        int mode;
        COLORREF expected;
    };
    const COLORREF bg = RGB(0x12, 0x34, 0x56);
    const COLORREF pen = RGB(0xF0, 0x0F, 0xFF);
    // The results are worked out per channel. R2_NOT ignores the pen colour and gives 0xFF - 0x12
    // = 0xED, 0xFF - 0x34 = 0xCB and 0xFF - 0x56 = 0xA9.
    const Case cases[] = {{R2_COPYPEN, pen},
                          {R2_XORPEN, RGB(0x12 ^ 0xF0, 0x34 ^ 0x0F, 0x56 ^ 0xFF)},
                          {R2_NOT, RGB(0xED, 0xCB, 0xA9)},
                          {R2_NOP, bg},
                          {R2_BLACK, kBlack},
                          {R2_WHITE, kWhite}};
    HBRUSH brush = CreateSolidBrush(pen);
    HGDIOBJ old = SelectObject(screen, brush);
    // Without an outline the fill is the brush alone, so the brush colour plays the part of the
    // pen in these modes.
    SelectObject(screen, GetStockObject(NULL_PEN));
    for (const Case& c : cases) {
        // The mode of the previous round is still set here. Clear gives the plain background all
        // the same, because FillRect does not go through the ROP2 mode.
        Clear(bg);
        SetROP2(screen, c.mode);
        Rectangle(screen, 5, 5, 9, 9);
        EXPECT_EQ(GetPixel(screen, 6, 6), c.expected) << c.mode;
        // The rectangle ends before column and row 9, so its lower right corner keeps the
        // background.
        EXPECT_EQ(GetPixel(screen, 9, 9), bg);
    }
    SelectObject(screen, old);
    DeleteObject(brush);
}

TEST_F(Gdi, PatBltOperations) {
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    const COLORREF bg = RGB(10, 200, 30);
    // DSTINVERT takes each channel from 255, so 10, 200, 30 becomes 245, 55, 225. PATINVERT
    // combines the selected brush with the screen by exclusive or.
    const Case cases[] = {{PATCOPY, RGB(1, 2, 3)},
                          {BLACKNESS, kBlack},
                          {WHITENESS, kWhite},
                          {DSTINVERT, RGB(245, 55, 225)},
                          {PATINVERT, RGB(10 ^ 1, 200 ^ 2, 30 ^ 3)}};
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(screen, brush);
    for (const Case& c : cases) {
        Clear(bg);
        // PatBlt takes a width and a height, not a right and bottom edge: 5 x 4 from (20, 30) ends
        // at pixel (24, 33).
        EXPECT_TRUE(PatBlt(screen, 20, 30, 5, 4, c.rop));
        EXPECT_EQ(GetPixel(screen, 24, 33), c.expected) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(screen, 25, 33), bg);
        EXPECT_EQ(GetPixel(screen, 24, 34), bg);
    }
    SelectObject(screen, old);
    DeleteObject(brush);
}

// Fills of every width from one pixel up, across the widths stored pixel by pixel and the
// first ones filled as runs, cover exactly their rectangle, also where a clip cuts them.
TEST_F(Gdi, NarrowAndWideFillsCoverExactlyTheirRectangle) {
    HBRUSH red = CreateSolidBrush(kRed);
    for (int width = 1; width <= 7; ++width) {
        SCOPED_TRACE(width);
        Clear(kWhite);
        const RECT r{31, 17, 31 + width, 23};
        FillRect(screen, &r, red);
        // The area searched is wider than the fill on every side, so a pixel spilled past an edge
        // would show up as a difference.
        EXPECT_TRUE(PixelsOf(kRed, RECT{25, 10, 45, 30}) == sys::Region::Rect(r));
        // The same rectangle cut to its left half by the clip: only that part is filled.
        Clear(kWhite);
        // Half the width is rounded up, so at least one column stays: width 1 keeps its one
        // column, width 7 keeps four, 31 to 34.
        const int kept = 31 + (width + 1) / 2;
        HRGN cut = CreateRectRgn(0, 0, kept, 150);
        SelectClipRgn(screen, cut);
        FillRect(screen, &r, red);
        // The clip must go before the pixels are read and before the next Clear, both of which it
        // would cut.
        SelectClipRgn(screen, nullptr);
        DeleteObject(cut);
        EXPECT_TRUE(PixelsOf(kRed, RECT{25, 10, 45, 30}) ==
                    sys::Region::Rect(RECT{31, 17, kept, 23}));
    }
    DeleteObject(red);
}

TEST_F(Gdi, MonochromeCursorMasksPackRowsToSixteenBits) {
    HDC dc = CreateCompatibleDC(screen);
    // 20 pixels need 3 bytes, rounded up to 4 so that a row is a whole number of 16-bit words.
    // Three rows give the 12 bytes read below.
    HBITMAP bmp = CreateBitmap(20, 3, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    PatBlt(dc, 0, 0, 20, 3, PATCOPY);
    SetPixel(dc, 0, 1, kBlack);
    SetPixel(dc, 9, 1, kRed);  // a dark colour: a 0 bit
    EXPECT_EQ(GetPixel(dc, 9, 1), kBlack);
    EXPECT_EQ(GetPixel(dc, 10, 1), kWhite);
    BYTE bits[12];
    ASSERT_EQ(GetBitmapBits(bmp, sizeof bits, bits), 12);
    // Row 1 lost column 0, making 0x7F, and column 9, the second bit of the next byte, making
    // 0xBF. The 12 bits past column 19 read as 0.
    const BYTE expected[12] = {0xFF, 0xFF, 0xF0, 0x00, 0x7F, 0xBF,
                               0xF0, 0x00, 0xFF, 0xFF, 0xF0, 0x00};
    EXPECT_EQ(std::memcmp(bits, expected, sizeof bits), 0);
    BITMAP info;
    GetObject(bmp, sizeof info, &info);
    EXPECT_EQ(info.bmWidthBytes, 4);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // The new bitmap takes its depth from the bitmap selected in the context, here one bit,
    // whereas the screen context below gives 32.
    HBITMAP compatible = CreateCompatibleBitmap(dc, 4, 4);
    GetObject(compatible, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HBITMAP colour = CreateCompatibleBitmap(screen, 4, 4);
    GetObject(colour, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_FALSE(DeleteObject(bmp)) << "a selected bitmap stays alive";
    // One pixel over the side limit is enough for the request to be refused with null.
    EXPECT_EQ(CreateCompatibleBitmap(screen, sys::kMaxBitmapSide + 1, 1), nullptr);
    // Taking the bitmap out of the context is what makes the DeleteObject refused above succeed in
    // the loop below.
    SelectObject(dc, old);
    DeleteDC(dc);
    for (HBITMAP b : {bmp, compatible, colour}) {
        EXPECT_TRUE(DeleteObject(b));
    }
}

TEST_F(Gdi, ScratchCopyOfTheScreenReadsBackWithGetPixel) {
    Clear(RGB(7, 7, 7));
    SetPixel(screen, 3, 4, kRed);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen's context and not from mem, since a bitmap made for a memory context
    // takes the depth of what is selected there.
    HBITMAP scratch = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(mem, scratch);
    ASSERT_TRUE(BitBlt(mem, 0, 0, 16, 16, screen, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mem, 3, 4), kRed);
    EXPECT_EQ(GetPixel(mem, 4, 4), RGB(7, 7, 7));
    // Columns of the 16-pixel bitmap end at 15. A memory context reports positions outside its
    // bitmap just as the screen does outside its edges.
    EXPECT_EQ(GetPixel(mem, 16, 0), CLR_INVALID);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(scratch);
}

TEST_F(Gdi, BitBltRasterOperationsAndMonochromeSource) {
    const COLORREF src = RGB(0xF0, 0x0F, 0x33);
    const COLORREF dst = RGB(0x3C, 0x3C, 0x3C);
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // For the first channel, 0xF0 and 0x3C give 0x30 by AND, 0xFC by OR and 0xCC by exclusive or.
    // NOTSRCCOPY ignores the destination and gives 0x0F.
    const Case cases[] = {{SRCCOPY, src},
                          {SRCAND, RGB(0x30, 0x0C, 0x30)},
                          {SRCPAINT, RGB(0xFC, 0x3F, 0x3F)},
                          {SRCINVERT, RGB(0xCC, 0x33, 0x0F)},
                          {NOTSRCCOPY, RGB(0x0F, 0xF0, 0xCC)}};
    for (const Case& c : cases) {
        Clear(dst);
        // Source and destination are on the same screen, so Clear wipes the source pixel too and
        // it has to be set again for each operation.
        SetPixel(screen, 100, 100, src);
        BitBlt(screen, 10, 10, 1, 1, screen, 100, 100, c.rop);
        EXPECT_EQ(GetPixel(screen, 10, 10), c.expected) << std::hex << c.rop;
    }
    // A monochrome source paints its 0 bits in the text colour and 1 bits in the background.
    HDC mono = CreateCompatibleDC(screen);
    // Two pixels still take a 2-byte row. 0x80 sets the top left pixel, and the other three are 0
    // bits.
    const BYTE bits[4] = {0x80, 0, 0, 0};
    HBITMAP bmp = CreateBitmap(2, 2, 1, 1, bits);
    HGDIOBJ old = SelectObject(mono, bmp);
    // The colours are read from the destination context, not from the monochrome one that supplies
    // the bits.
    SetTextColor(screen, RGB(0, 0, 255));
    SetBkColor(screen, RGB(0, 255, 0));
    BitBlt(screen, 40, 40, 2, 2, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(screen, 40, 40), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(screen, 41, 40), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen, 40, 41), RGB(0, 0, 255));
    // Stretched: every source pixel becomes a 2 x 2 block.
    StretchBlt(screen, 60, 60, 4, 4, mono, 0, 0, 2, 2, SRCCOPY);
    // Destination columns 60 and 61 come from source column 0, and 62 and 63 from column 1. Rows
    // divide the same way, so (61, 61) is the last pixel of the first block.
    EXPECT_EQ(GetPixel(screen, 61, 61), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(screen, 62, 61), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen, 61, 62), RGB(0, 0, 255));
    SelectObject(mono, old);
    DeleteDC(mono);
    DeleteObject(bmp);
}

// A 3 x 2 picture, bottom row first, each row padded to 4 bytes.
struct Dib {
    BITMAPINFO info;
    std::vector<BYTE> bits;
};

// Fills in the header and colour table but leaves the pixel bytes empty, so the caller must supply
// rows that suit bitCount.
Dib SmallDib(WORD bitCount) {
    Dib d;
    d.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    d.info.bmiHeader.biWidth = 3;
    d.info.bmiHeader.biHeight = 2;
    d.info.bmiHeader.biPlanes = 1;
    d.info.bmiHeader.biBitCount = bitCount;
    for (int i = 0; i < 256; ++i) {
        // RGBQUAD lists blue, green, red. Entry 4 is blue 4, green 251, red 12, and since blue
        // equals the index no two entries match. Red wraps at 256.
        d.info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
    }
    return d;
}

TEST_F(Gdi, DibRowsAreBottomUpThroughTheColourTable) {
    struct Case {
        WORD bits;
        std::vector<BYTE> data;
        BYTE index[2][3];  // [displayed row][column]: the colour table index shown
    };
    // The first stored row is the bottom one on screen. Pixels fill a byte from its high end:
    // 0x12, 0x30 is 1, 2, 3 in 4-bit pixels, and 0xA0 is 1, 0, 1 in single bits.
    const Case cases[] = {
        {8, {1, 2, 3, 0, 4, 5, 6, 0}, {{4, 5, 6}, {1, 2, 3}}},
        {4, {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0}, {{4, 5, 6}, {1, 2, 3}}},
        {1, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}, {{0, 1, 0}, {1, 0, 1}}},
    };
    for (const Case& c : cases) {
        Clear(kBlack);
        Dib d = SmallDib(c.bits);
        d.bits = c.data;
        // The result is the number of rows taken from the picture, here both.
        EXPECT_EQ(SetDIBitsToDevice(screen, 50, 60, 3, 2, 0, 0, 0, 2, d.bits.data(), &d.info,
                                    DIB_RGB_COLORS),
                  2);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                const RGBQUAD q = d.info.bmiColors[c.index[row][col]];
                EXPECT_EQ(GetPixel(screen, 50 + col, 60 + row),
                          RGB(q.rgbRed, q.rgbGreen, q.rgbBlue))
                    << c.bits << " bits at " << col << "," << row;
            }
        }
        // The pixels just right of the picture and just below it must stay black, so the row
        // padding is not drawn.
        EXPECT_EQ(GetPixel(screen, 53, 60), kBlack);
        EXPECT_EQ(GetPixel(screen, 50, 62), kBlack);
    }
    Dib rgb = SmallDib(24);
    // Three pixels of 3 bytes make 9, padded to 12. The second stored row is the top one, and its
    // first pixel 10, 20, 30 is blue, green, red, hence RGB(30, 20, 10).
    rgb.bits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(screen, 0, 0, 3, 2, 0, 0, 0, 2, rgb.bits.data(), &rgb.info, DIB_RGB_COLORS);
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(30, 20, 10));
    EXPECT_EQ(GetPixel(screen, 2, 1), RGB(9, 8, 7));
}

TEST_F(Gdi, DibIsClippedAndBadHeadersDrawNothing) {
    Clear(kBlack);
    Dib d = SmallDib(8);
    d.bits = {1, 2, 3, 0, 4, 5, 6, 0};
    // Partly off the screen: only the visible part is drawn, from the right columns.
    SetDIBitsToDevice(screen, -2, 149, 3, 2, 0, 0, 0, 2, d.bits.data(), &d.info, DIB_RGB_COLORS);
    // With the picture at x = -2 and y = 149, what remains visible is its last column in its top
    // row. That row is stored second as 4, 5, 6, so index 6 is shown.
    const RGBQUAD q = d.info.bmiColors[6];
    EXPECT_EQ(GetPixel(screen, 0, 149), RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    // Scrolled by one pixel each way, as a scrolled picture window paints: the screen's
    // corner shows the picture's pixel (1, 1), its bottom row.
    Clear(kBlack);
    SetViewportOrg(screen, -1, -1);
    SetDIBitsToDevice(screen, 0, 0, 3, 2, 0, 0, 0, 2, d.bits.data(), &d.info, DIB_RGB_COLORS);
    // GetPixel also takes logical positions, so the origin goes back to (0, 0) before the screen
    // is checked.
    SetViewportOrg(screen, 0, 0);
    // The bottom row is 1, 2, 3, and its column 1 holds index 2. Column 2 falls on x = 1, which
    // leaves x = 2 and row 1 untouched.
    const RGBQUAD s = d.info.bmiColors[2];
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(s.rgbRed, s.rgbGreen, s.rgbBlue));
    EXPECT_EQ(GetPixel(screen, 2, 0), kBlack);
    EXPECT_EQ(GetPixel(screen, 0, 1), kBlack);
    struct Bad {
        WORD bits;
        LONG width;
        DWORD compression;
    };
    // An unsupported depth, a zero, negative or huge width, and a compressed format are each
    // refused with 0 rows. The pixel buffer holds just 8 bytes, so the huge width has to be
    // rejected before its second row is looked up.
    for (const Bad& b : {Bad{16, 3, BI_RGB}, Bad{8, 0, BI_RGB}, Bad{8, -3, BI_RGB},
                         Bad{8, 3, BI_RLE8}, Bad{8, 1 << 20, BI_RGB}}) {
        Dib bad = SmallDib(b.bits);
        bad.info.bmiHeader.biWidth = b.width;
        bad.info.bmiHeader.biCompression = b.compression;
        EXPECT_EQ(SetDIBitsToDevice(screen, 10, 10, 3, 2, 0, 0, 0, 2, d.bits.data(), &bad.info,
                                    DIB_RGB_COLORS),
                  0);
        EXPECT_EQ(GetPixel(screen, 10, 10), kBlack);
    }
}

TEST_F(Gdi, FilterAreaRegionFilledWithSystemColourBrush) {
    Clear(kBlack);
    const int W = 16, c = W / 2, r = 3;
    HRGN square = CreateRectRgn(0, 0, W, W);
    // The corners come to (5, 5) and (12, 12), and the right and bottom edges are excluded. The
    // disc thus spans 5 to 11, symmetrical about pixel 8.
    HRGN disc = CreateEllipticRgn(c - r, c - r, W - c + r + 1, W - c + r + 1);
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    // The disc lies wholly inside the square, so exclusive or leaves the square with a round hole.
    // The AND that follows changes nothing here, but shows that a region may be both source and
    // destination.
    EXPECT_EQ(CombineRgn(area, square, disc, RGN_XOR), COMPLEXREGION);
    EXPECT_EQ(CombineRgn(area, area, square, RGN_AND), COMPLEXREGION);
    // A system colour can stand in for a brush handle as its index plus one. The added one keeps
    // colour index 0 distinct from a null handle.
    EXPECT_TRUE(FillRgn(screen, area, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(GetPixel(screen, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(screen, c, c), kBlack);
    EXPECT_EQ(GetPixel(screen, c + r, c), kBlack);
    EXPECT_EQ(GetPixel(screen, c + r + 1, c), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(screen, W, 0), kBlack);
    EXPECT_TRUE(PtInRegion(disc, c - r, c));
    EXPECT_FALSE(PtInRegion(disc, c - r - 1, c));
    // RGN_COPY reads just the first source, so the second may be null. RGN_AND below needs both
    // and reports an error.
    EXPECT_EQ(CombineRgn(area, disc, nullptr, RGN_COPY), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(area, disc));
    EXPECT_EQ(CombineRgn(area, disc, disc, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(area, square, nullptr, RGN_AND), RGN_ERROR);
    for (HRGN h : {square, disc, area}) {
        EXPECT_TRUE(DeleteObject(h));
    }
    // The handle went with the loop above, so deleting it again fails.
    EXPECT_FALSE(DeleteObject(square));
}

TEST_F(Gdi, ClipRegionsOriginsAndSavedStates) {
    Clear(kBlack);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HRGN clip = CreateRectRgn(10, 10, 20, 20);
    // The clip is given in device pixels and is not moved by the viewport origin set later.
    EXPECT_EQ(SelectClipRgn(screen, clip), SIMPLEREGION);
    DeleteObject(clip);  // the context keeps its own copy
    // Saved after the clip is selected and before the origin moves, so restoring keeps this clip
    // and brings the origin back to 0.
    const int saved = SaveDC(screen);
    SetViewportOrg(screen, 5, 5);
    RECT r{0, 0, 100, 100};
    FillRect(screen, &r, white);
    EXPECT_EQ(GetPixel(screen, 5, 5), kWhite);  // logical (5, 5) is device (10, 10)
    // Logical (15, 15) is device (20, 20), the first pixel past the clip, and it cannot be read
    // even though it is on the screen.
    EXPECT_EQ(GetPixel(screen, 15, 15), CLR_INVALID);
    RECT box;
    // The box comes back in logical units: device 10 to 20 less the origin 5 gives 5 to 15.
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 15);
    ASSERT_TRUE(RestoreDC(screen, saved));
    POINT org;
    GetViewportOrgEx(screen, &org);
    EXPECT_EQ(org.x, 0);
    // Read straight from the screen, past clip and origin: columns 9 and 20 lie just outside the
    // clip and stayed black, and 19 is its last column.
    EXPECT_EQ(sys::TheScreen().get(9, 15), 0u);
    EXPECT_EQ(sys::TheScreen().get(19, 19), 0xFFFFFFu);
    EXPECT_EQ(sys::TheScreen().get(20, 19), 0u);
    SelectClipRgn(screen, nullptr);
    EXPECT_EQ(GetPixel(screen, 30, 30), kBlack);
    // Restoring used up the one saved state, so level 1 no longer exists.
    EXPECT_FALSE(RestoreDC(screen, 1));
}

// A frame's bands and outlines as one batch: overlapping rectangles, later ones over earlier
// ones, through a clip with a hole give the pixels of the same rectangles filled one by one.
TEST_F(Gdi, BatchedFillsMatchFillsOneByOne) {
    // The order matters, because many of these overlap: the last rectangle, for example, paints
    // white over the bottom ends of the side bands and outlines.
    const RECT rects[] = {{0, 0, 60, 4},   {0, 4, 4, 40},    {56, 4, 60, 40}, {3, 3, 57, 4},
                          {3, 3, 4, 37},   {56, 3, 57, 37},  {0, 0, 60, 1},   {0, 0, 1, 40},
                          {59, 0, 60, 40}, {10, 10, 30, 30}, {20, 2, 22, 38}, {0, 39, 60, 40}};
    const COLORREF colours[] = {
        RGB(200, 200, 200), RGB(200, 200, 200), RGB(200, 200, 200), kBlack, kBlack,         kBlack,
        RGB(1, 2, 3),       RGB(1, 2, 3),       RGB(1, 2, 3),       kRed,   RGB(0, 0, 255), kWhite};
    HBRUSH brushes[std::size(rects)];
    for (std::size_t i = 0; i < std::size(rects); ++i) {
        brushes[i] = CreateSolidBrush(colours[i]);
    }
    HRGN clip = CreateRectRgn(0, 0, 200, 150);
    HRGN hole = CreateRectRgn(15, 5, 25, 35);
    // The hole covers device columns 15 to 24 and rows 5 to 34, so it cuts across several
    // rectangles and splits their rows into two runs.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    std::vector<std::uint32_t> one, batch;
    for (bool batched : {false, true}) {
        // Clearing comes before the clip and origin are set, so both passes start from the same
        // full background, the hole included.
        Clear(RGB(9, 9, 9));
        SelectClipRgn(screen, clip);
        SetViewportOrg(screen, 7, 5);
        if (batched) {
            // Rectangles and brushes are parallel arrays, so rects[i] is filled with brushes[i].
            // The rectangles are logical, as for FillRect.
            ASSERT_TRUE(sys::gdi::FillRectsByRows(screen, rects, brushes, int(std::size(rects))));
        } else {
            for (std::size_t i = 0; i < std::size(rects); ++i) {
                FillRect(screen, &rects[i], brushes[i]);
            }
        }
        SetViewportOrg(screen, 0, 0);
        SelectClipRgn(screen, nullptr);
        std::vector<std::uint32_t>& out = batched ? batch : one;
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                // The whole screen is recorded, so a pixel drawn outside the rectangles or inside
                // the hole would make the two passes differ.
                out.push_back(sys::TheScreen().get(x, y));
            }
        }
    }
    EXPECT_EQ(batch, one);
    // Device (30, 20) is logical (23, 15) at origin (7, 5): inside the red square and just right
    // of the blue bar, which ends at column 21.
    EXPECT_EQ(sys::TheScreen().get(30, 20), 0xFF0000u);  // the red square shows
    EXPECT_EQ(sys::TheScreen().get(20, 20), 0x090909u);  // but not in the hole
    for (HBRUSH b : brushes) {
        DeleteObject(b);
    }
    DeleteObject(hole);
    DeleteObject(clip);
}

TEST_F(Gdi, ScreenContextWithExtraClipDrawsOnlyThere) {
    Clear(kBlack);
    // Two separate pieces make a clip that is not a rectangle. Both lie on the screen, so the
    // context's clip equals the region unchanged.
    sys::Region update = sys::Region::Rect(RECT{0, 0, 4, 4});
    update.unite(sys::Region::Rect(RECT{50, 50, 52, 60}));
    HDC dc = sys::MakeScreenDC(nullptr, true, &update);
    EXPECT_TRUE(sys::ScreenDCClip(dc) == update);
    RECT all{0, 0, 200, 150};
    // The fill asks for the whole screen, and the clip alone holds it to the two pieces.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(PixelsOf(kWhite) == update);
    sys::FreeScreenDC(dc);
}

TEST_F(Gdi, LinesExcludeTheirEndPoint) {
    Clear(kBlack);
    SelectObject(screen, GetStockObject(WHITE_PEN));
    MoveTo(screen, 10, 10);
    LineTo(screen, 15, 10);
    // Starts at (15, 10), the end point the first line left undrawn, so the corner is painted by
    // this line. It covers rows 10 to 12 and leaves out (15, 13).
    LineTo(screen, 15, 13);
    sys::Region expected = sys::Region::Rect(RECT{10, 10, 15, 11});
    expected.unite(sys::Region::Rect(RECT{15, 10, 16, 13}));
    EXPECT_TRUE(PixelsOf(kWhite) == expected);
    SelectObject(screen, GetStockObject(BLACK_PEN));
}

class GdiWindows : public HeadlessTest {
  protected:
    HWND Make(const char* title, int x, int y, int w, int h) {
        // A function-local static runs the registration at the first call and keeps its result, so
        // several windows and tests share one class instead of registering the same name again.
        static const bool registered = [] {
            WNDCLASS wc;
            wc.lpfnWndProc = DefWindowProc;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "GdiTestWindow";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        // A popup window's position is in screen pixels, and its border moves the client area in
        // from that corner. Tests therefore ask for the client origin before they check pixels.
        return CreateWindow("GdiTestWindow", title, WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, w, h,
                            nullptr, nullptr, nullptr, nullptr);
    }
};

// A context kept across a change of the layout draws through the new visible region.
TEST_F(GdiWindows, WindowContextClipFollowsTheLayout) {
    HWND below = Make("Below", 20, 20, 100, 80);
    // This window, created second, lies on top. The two overlap in columns 60 to 119 and rows 40
    // to 99, where the test point (70, 50) lies.
    HWND above = Make("Above", 60, 40, 100, 80);
    // Lets the windows handle their pending messages first, so that the pixels checked later come
    // from the test's own drawing.
    sys::RunUntilIdle();
    const POINT origin = sys::ClientOrigin(below);
    HDC dc = GetDC(below);
    EXPECT_TRUE(sys::ScreenDCClip(dc) == sys::VisibleRegion(below, false));
    HBRUSH red = CreateSolidBrush(kRed);
    RECT client;
    GetClientRect(below, &client);
    FillRect(dc, &client, red);
    EXPECT_EQ(Pixel(origin.x, origin.y), 0xFF0000u);
    EXPECT_NE(Pixel(70, 50), 0xFF0000u) << "covered by the window above";
    // Moves the upper window clear of the lower one. The context is not fetched again, so the
    // second fill reaches (70, 50) only if its clip is brought up to date.
    MoveWindow(above, 400, 300, 100, 80, TRUE);
    FillRect(dc, &client, red);
    EXPECT_EQ(Pixel(70, 50), 0xFF0000u);
    EXPECT_EQ(SetPixel(dc, 0, 0, kBlack), kBlack);
    EXPECT_EQ(Pixel(origin.x, origin.y), 0u);
    EXPECT_EQ(ReleaseDC(below, dc), 1);

    // This context counts from the window's outer corner and may draw on the border, so its (0, 0)
    // is a different pixel from the client context's.
    HDC whole = GetWindowDC(below);
    const POINT corner = sys::WindowOrigin(below);
    SetPixel(whole, 0, 0, RGB(0, 0, 255));
    EXPECT_EQ(Pixel(corner.x, corner.y), 0x0000FFu);
    ReleaseDC(below, whole);
    DeleteObject(red);
}

TEST(GdiObjects, PalettesStockObjectsAndSystemColours) {
    // LOGPALETTE already contains one entry, so four entries need room for three more after it.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    for (int i = 0; i < 4; ++i) {
        lp->palPalEntry[i] = PALETTEENTRY{BYTE(i * 10), BYTE(i * 20), BYTE(i * 30), 0};
    }
    HPALETTE pal = CreatePalette(lp);
    PALETTEENTRY got[4];
    // Ten entries are asked for from index 1, but 3 remain, so that is the count returned. got[2]
    // is entry 3, with blue 3 * 30 = 90. A start equal to the size gives 0.
    EXPECT_EQ(GetPaletteEntries(pal, 1, 10, got), 3u);
    EXPECT_EQ(got[2].peBlue, 90);
    EXPECT_EQ(GetPaletteEntries(pal, 4, 1, got), 0u);
    WORD count = 0;
    // For a palette, GetObject delivers the number of entries as a WORD, not the entries
    // themselves.
    EXPECT_EQ(GetObject(pal, sizeof count, &count), int(sizeof count));
    EXPECT_EQ(count, 4);
    sys::CreateScreen(8, 8);
    HDC dc = GetDC(nullptr);
    // The result is the palette selected before, and a new context already has one.
    EXPECT_NE(SelectPalette(dc, pal, FALSE), nullptr);
    EXPECT_EQ(RealizePalette(dc), 0u);
    ReleaseDC(nullptr, dc);
    EXPECT_TRUE(DeleteObject(pal));

    // Stock objects are shared by the whole program, so deleting one is refused and the handle
    // stays usable.
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    LOGPEN lpen;
    EXPECT_EQ(GetObject(GetStockObject(WHITE_PEN), sizeof lpen, &lpen), int(sizeof lpen));
    EXPECT_EQ(lpen.lopnColor, kWhite);
    // A brush made from this description hands the same colour back through GetObject.
    LOGBRUSH lb{BS_SOLID, RGB(1, 2, 3), 0};
    HBRUSH b = CreateBrushIndirect(&lb);
    LOGBRUSH back;
    GetObject(b, sizeof back, &back);
    EXPECT_EQ(back.lbColor, RGB(1, 2, 3));
    DeleteObject(b);
    EXPECT_NE(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    LOGBRUSH sysBrush;
    GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof sysBrush, &sysBrush);
    EXPECT_EQ(sysBrush.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(GdiRects, HalfOpenHelpers) {
    RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    // std::data on the braced list points at a temporary rectangle that lives until the end of the
    // full expression, long enough for the comparison.
    EXPECT_TRUE(EqualRect(&out, std::data({RECT{5, 5, 10, 10}})));
    RECT far{10, 0, 20, 10};
    EXPECT_FALSE(IntersectRect(&out, &a, &far));  // touching edges share no pixel
    EXPECT_TRUE(IsRectEmpty(&out));
    RECT empty{};
    // An empty rectangle adds nothing to a union. Otherwise its (0, 0) corner would stretch the
    // result to start at 0 instead of 5.
    EXPECT_TRUE(UnionRect(&out, &empty, &b));
    EXPECT_TRUE(EqualRect(&out, &b));
    // Column 10 is the excluded right edge, so (9, 9) is the last point inside.
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
    // Growing by 1 and 2 on both sides gives -1, -2, 11, 12. Moving by 3 across then gives 2, -2,
    // 14, 12.
    InflateRect(&a, 1, 2);
    OffsetRect(&a, 3, 0);
    EXPECT_TRUE(EqualRect(&a, std::data({RECT{2, -2, 14, 12}})));
}

}  // namespace
