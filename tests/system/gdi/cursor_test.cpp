// Cursors from masks and built-in shapes, the shown cursor, and icons.
#include "system/gdi/cursor.h"
#include "system/backends/backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "system/core/region.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"

namespace {

using Pixel = sys::CursorImage::Pixel;

// Remembers what the layer asked the back-end to show.
class RecordingBackend : public sys::Backend {
  public:
    // The back-end writes through this address for as long as it is installed, so the variable
    // behind it must outlive the back-end.
    explicit RecordingBackend(const sys::CursorImage** shown) : shown_(shown) {}
    void Present(const sys::Screen&, const RECT&) override {}
    void Poll() override {}
    bool Wait(int) override { return false; }
    void SetCursor(const sys::CursorImage* image) override { *shown_ = image; }
    void SetTitle(const char*) override {}

  private:
    const sys::CursorImage** shown_;
};

TEST(Cursor, MasksGiveTheFourPixelKindsWithPaddedRows) {
    // 20 pixels wide: rows of 4 bytes. Columns 0..3 of row 0 hold the four AND/XOR pairs.
    std::vector<BYTE> andMask(4 * 2, 0xFF), xorMask(4 * 2, 0x00);
    // 0x3F is 0011 1111 with the leftmost pixel in the high bit, and 0x50 below is 0101 0000. The
    // AND/XOR pairs for columns 0 to 3 are therefore 0/0, 0/1, 1/0 and 1/1: black, white,
    // transparent and inverted.
    andMask[0] = 0x3F;  // columns 0, 1: AND 0
    xorMask[0] = 0x50;  // columns 1, 3: XOR 1
    HCURSOR c = CreateCursor(nullptr, 3, 1, 20, 2, andMask.data(), xorMask.data());
    ASSERT_NE(c, nullptr);
    const sys::CursorImage* img = sys::CursorImageOf(c);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 20);
    EXPECT_EQ(img->hotX, 3);
    EXPECT_EQ(img->hotY, 1);
    const Pixel expected[4] = {sys::CursorImage::Black, sys::CursorImage::White,
                               sys::CursorImage::Transparent, sys::CursorImage::Invert};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(img->pixels[std::size_t(x)], expected[x]) << x;
    }
    // Column 19 is the last real pixel, held in the third byte of the row. The fill left it AND 1,
    // XOR 0, and the fourth byte is padding.
    EXPECT_EQ(img->pixels[19], sys::CursorImage::Transparent);
    EXPECT_EQ(sys::CursorKind(c), "custom");
    // A zero width or a missing AND mask yields null instead of a handle.
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 0, 2, andMask.data(), xorMask.data()), nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 20, 2, nullptr, xorMask.data()), nullptr);
    EXPECT_TRUE(DestroyCursor(c));
    // Once destroyed, the handle no longer leads to an image, and a second destroy reports
    // failure.
    EXPECT_EQ(sys::CursorImageOf(c), nullptr);
    EXPECT_FALSE(DestroyCursor(c));
}

// The rubber cursor as the main frame builds it: masks drawn into a monochrome bitmap.
TEST(Cursor, RubberBuiltFromDrawnMasksShowsAWhiteDiscWithBlackOutline) {
    sys::CreateScreen(64, 64);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP bmp = CreateBitmap(32, 32, 1, 1, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bmp);
    const int s = 10;
    // 32 pixels take 4 bytes, which needs no row padding, so 32 rows make 128 bytes.
    const int maskBytes = 32 / 8 * 32;
    std::vector<BYTE> andMask(maskBytes), xorMask(maskBytes);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    // For the AND mask the white ground gives 1 bits, which keep the screen, and the black disc
    // gives 0 bits, which replace it.
    PatBlt(dc, 0, 0, 32, 32, PATCOPY);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 0, 0, s, s);
    // The same bitmap is redrawn for the second mask, so its bits must be copied out before the
    // next PatBlt.
    ASSERT_EQ(GetBitmapBits(bmp, maskBytes, andMask.data()), maskBytes);
    // The black brush is still selected and clears the bitmap to 0 bits. The ellipse then sets 1
    // bits inside its black outline, so the pairs become 1/0 outside, 0/0 on the outline and 0/1
    // within.
    PatBlt(dc, 0, 0, 32, 32, PATCOPY);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, 0, 0, s, s);
    ASSERT_EQ(GetBitmapBits(bmp, maskBytes, xorMask.data()), maskBytes);
    HCURSOR rubber = CreateCursor(nullptr, s / 2, s / 2, 32, 32, andMask.data(), xorMask.data());
    const sys::CursorImage* img = sys::CursorImageOf(rubber);
    ASSERT_NE(img, nullptr);
    const sys::Region disc = sys::Region::Ellipse(RECT{0, 0, s, s});
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool edge =
                disc.contains(x, y) && (!disc.contains(x - 1, y) || !disc.contains(x + 1, y) ||
                                        !disc.contains(x, y - 1) || !disc.contains(x, y + 1));
            const Pixel want = !disc.contains(x, y) ? sys::CursorImage::Transparent
                               : edge               ? sys::CursorImage::Black
                                                    : sys::CursorImage::White;
            EXPECT_EQ(img->pixels[std::size_t(y) * 32 + x], want) << x << "," << y;
        }
    }
    EXPECT_EQ(img->hotX, 5);
    DestroyCursor(rubber);
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(Cursor, BuiltInsAreSharedAndSetCursorTellsTheBackend) {
    const sys::CursorImage* shown = nullptr;
    sys::SetBackend(std::make_unique<RecordingBackend>(&shown));
    struct Case {
        LPCSTR id;
        const char* kind;
    };
    for (const Case& c :
         {Case{IDC_ARROW, "arrow"}, Case{IDC_WAIT, "wait"}, Case{IDC_IBEAM, "ibeam"},
          Case{IDC_SIZEWE, "sizewe"}, Case{IDC_SIZENS, "sizens"}, Case{IDC_SIZENWSE, "sizenwse"}}) {
        HCURSOR h = LoadCursor(nullptr, c.id);
        ASSERT_NE(h, nullptr) << c.kind;
        EXPECT_EQ(LoadCursor(nullptr, c.id), h);
        EXPECT_EQ(sys::CursorKind(h), c.kind);
        const sys::CursorImage* img = sys::CursorImageOf(h);
        EXPECT_EQ(img->width, sys::kCursorSize);
        // Pixels are stored row by row, so the hot spot is at hotY * width + hotX.
        EXPECT_NE(img->pixels[std::size_t(img->hotY) * img->width + img->hotX],
                  sys::CursorImage::Transparent)
            << "the hot spot of " << c.kind << " lies on its shape";
        // Loaded cursors are shared, so DestroyCursor refuses them and the loads after the loop
        // still succeed.
        EXPECT_FALSE(DestroyCursor(h));
    }
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(arrow);
    // SetCursor returns the cursor it replaces, which lets each call here check the one before it.
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(shown, sys::CursorImageOf(wait));
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(nullptr), wait);
    EXPECT_EQ(shown, nullptr);
    // The recording back-end holds the address of the local variable shown, so it is replaced
    // before that variable goes out of scope.
    sys::SetBackend(sys::CreateHeadlessBackend());
}

TEST(Cursor, MousePositionIsKept) {
    sys::SetMousePosition(POINT{12, 34});
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 12);
    // Both setters write the one position that both getters read, so either pair can be mixed.
    SetCursorPos(5, 6);
    EXPECT_EQ(sys::MousePosition().y, 6);
}

TEST(Icon, RegisteredIconDrawsItsOpaquePixelsOnly) {
    std::vector<std::uint32_t> pixels(32 * 32, sys::kIconTransparent);
    pixels[0] = 0x00FF00;
    pixels[32 * 31 + 31] = 0x123456;
    sys::RegisterIcon("BMP", pixels);
    // With a non-null instance the name is looked up among the registered icons, while the null
    // instance below gives the built-in ones.
    HICON icon = LoadIcon(reinterpret_cast<HINSTANCE>(1), "BMP");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(1), "NOSUCH"), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_EXCLAMATION), LoadIcon(nullptr, IDI_APPLICATION));
    // An icon drawn at (4, 4) covers 4 to 35 each way, so its last pixel, index 1023, lands on
    // (35, 35).
    sys::CreateScreen(40, 40);
    HDC dc = GetDC(nullptr);
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ASSERT_TRUE(DrawIcon(dc, 4, 4, icon));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 35, 35), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(GetPixel(dc, 5, 4), RGB(128, 128, 128));
    pixels[1] = 0xFFFFFF;
    sys::RegisterIcon("BMP", pixels);  // registering again replaces the picture
    // The old handle draws the new picture, so code holding an icon need not load it again after a
    // new registration.
    DrawIcon(dc, 4, 4, icon);
    EXPECT_EQ(GetPixel(dc, 5, 4), RGB(255, 255, 255));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    ReleaseDC(nullptr, dc);
}

}  // namespace
