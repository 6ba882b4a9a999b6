// The system font and text drawing, checked on an in-memory screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "system/core/screen.h"
#include "system/gdi/font.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/msgparams.h"

namespace {

// Draws text on a small in-memory screen and reads the pixels back to check the font's metrics and
// the text calls. The fixture paints the screen white, so a pixel of another colour counts as ink,
// and the bounding box of that ink is compared with where the text should lie. Apart from the
// ranges allowed for the metrics, expected sizes come from TextWidth and SystemFontMetrics, so the
// checks follow the font. The last test uses coloured grounds instead and compares whole blocks of
// raw screen pixels between drawings.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Some tests call SetUp and TearDown themselves to start again on a clean screen, so both must
// stay repeatable within one test.
class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        sys::CreateScreen(300, 120);
        dc = GetDC(nullptr);
        RECT all{0, 0, 300, 120};
        // Ink depends on this fill: whatever is not exactly kWhite counts as drawn.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override { ReleaseDC(nullptr, dc); }

    // The bounding box of every pixel that is no longer white; empty when none.
    RECT Ink(RECT area = RECT{0, 0, 300, 120}) {
        // Starts inside out, so the first inked pixel sets all four edges. Right and bottom are
        // exclusive: ink at (7, 9) alone gives {7, 9, 8, 10}.
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (GetPixel(dc, x, y) != kWhite) {
                    box = RECT{std::min(box.left, x), std::min(box.top, y),
                               std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
                }
            }
        }
        // An untouched left edge means no ink was found; the zero rectangle then has width 0
        // instead of a huge negative one.
        return box.left == INT32_MAX ? RECT{} : box;
    }

    HDC dc = nullptr;
};

TEST(SystemFont, MetricsSuitDialogUnits) {
    ASSERT_TRUE(sys::SystemFontAvailable()) << "DejaVu Sans (fonts-dejavu-core) is missing";
    const sys::FontMetrics& m = sys::SystemFontMetrics();
    EXPECT_GE(m.avgCharWidth, 6);
    EXPECT_LE(m.avgCharWidth, 8);
    EXPECT_GE(m.height, 14);
    EXPECT_LE(m.height, 17);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    sys::CreateScreen(4, 4);
    HDC dc = GetDC(nullptr);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, m.avgCharWidth);
    EXPECT_EQ(tm.tmHeight, m.height);
    SIZE s;
    ASSERT_TRUE(GetTextExtentPoint(dc, "Wide", 4, &s));
    // Widths must add up: a kerning adjustment between the W and the i would make the whole differ
    // from its two parts.
    EXPECT_EQ(s.cx, sys::TextWidth("W", 1) + sys::TextWidth("ide", 3));
    EXPECT_EQ(s.cy, m.height);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "", 0)), 0);
    EXPECT_LT(sys::TextWidth("i", 1), sys::TextWidth("W", 1));  // proportional
    ReleaseDC(nullptr, dc);
}

TEST_F(Text, TextOutInksInsideItsCellWithAntialiasing) {
    // Transparent mode leaves the cell's background unpainted, so Ink sees glyph pixels alone.
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 20, 30, "Hello, Tarvik", -1);
    const RECT ink = Ink();
    const int width = sys::TextWidth("Hello, Tarvik", -1);
    EXPECT_GE(ink.left, 20);
    // One extra pixel is allowed because an antialiased glyph edge can spill past its advance
    // width.
    EXPECT_LE(ink.right, 20 + width + 1);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 30 + sys::SystemFontMetrics().height);
    EXPECT_GT(ink.right - ink.left, width / 2);
    bool grey = false;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // Text is black by default, so a pixel neither black nor white comes from a blended
            // glyph edge.
            grey = grey || (c != kWhite && c != RGB(0, 0, 0));
        }
    }
    EXPECT_TRUE(grey);
}

TEST_F(Text, OpaqueModeFillsTheCellWithTheBackground) {
    SetBkColor(dc, RGB(0, 0, 255));
    SetTextColor(dc, RGB(255, 255, 0));
    TextOut(dc, 10, 10, "ab", 2);
    const int w = sys::TextWidth("ab", 2);
    const int h = sys::SystemFontMetrics().height;
    // The cell is exactly w by h. Its first and last pixels, corners that "ab" leaves free of ink,
    // show the background, and the first pixels past the right and bottom edges stay white.
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 10 + w - 1, 10 + h - 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 10 + w, 10), kWhite);
    EXPECT_EQ(GetPixel(dc, 10, 10 + h), kWhite);
}

TEST_F(Text, DrawTextAlignsWithinItsRectangle) {
    SetBkMode(dc, TRANSPARENT);
    struct Case {
        UINT format;
        int expectedLeft;  // of the text's advance box
    };
    const RECT r{40, 20, 240, 60};
    const int w = sys::TextWidth("Cancel", -1);
    const int h = sys::SystemFontMetrics().height;
    // The rectangle is 200 wide. With w = 50 the expected left edges would be 40, 40 + 75 = 115
    // and 240 - 50 = 190.
    const Case cases[] = {{DT_LEFT, 40}, {DT_CENTER, 40 + (200 - w) / 2}, {DT_RIGHT, 240 - w}};
    for (const Case& c : cases) {
        SetUp();
        RECT rc = r;
        // The result is the text height alone, even with DT_VCENTER; the offset from the
        // rectangle's top is not added.
        EXPECT_EQ(DrawText(dc, "Cancel", -1, &rc, c.format | DT_SINGLELINE | DT_VCENTER), h);
        const RECT ink = Ink();
        EXPECT_GE(ink.left, c.expectedLeft - 1) << c.format;
        EXPECT_LE(ink.right, c.expectedLeft + w + 1) << c.format;
        // Vertical centring in a height of 40: with h = 16 the text cell runs from 20 + 12 = 32 to
        // 48.
        EXPECT_GE(ink.top, 20 + (40 - h) / 2);
        EXPECT_LE(ink.bottom, 20 + (40 - h) / 2 + h);
        TearDown();
    }
    // The loop's last TearDown released the DC, so the fixture's own TearDown needs a new one.
    SetUp();
}

TEST_F(Text, WordBreakAndCalcRect) {
    const char* text = "Any changes not saved will be lost.";
    RECT one{0, 0, 1000, 0};
    EXPECT_EQ(DrawText(dc, text, -1, &one, DT_CALCRECT | DT_SINGLELINE),
              sys::SystemFontMetrics().height);
    EXPECT_EQ(one.right, sys::TextWidth(text, -1));
    RECT narrow{10, 10, 10 + sys::TextWidth("changes not ", -1), 10};
    const int h = DrawText(dc, text, -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    // The text has 35 characters and the width suits a phrase of 12, so two lines cannot hold it.
    EXPECT_GE(h, 3 * sys::SystemFontMetrics().height);
    EXPECT_EQ(narrow.bottom - narrow.top, h);
    EXPECT_LE(narrow.right - narrow.left, sys::TextWidth("changes not ", -1));
    RECT lines{0, 0, 1000, 0};
    // A newline starts a new line even without DT_WORDBREAK, as long as DT_SINGLELINE is not
    // given.
    EXPECT_EQ(DrawText(dc, "two\nlines", -1, &lines, DT_CALCRECT),
              2 * sys::SystemFontMetrics().height);
    // Drawing with word break stays inside the rectangle's width.
    RECT box{20, 20, 20 + sys::TextWidth("changes not ", -1), 110};
    DrawText(dc, text, -1, &box, DT_WORDBREAK);
    const RECT ink = Ink();
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, box.right);
    // Two lines end at 20 + 2h, so ink reaching that far shows that a third was drawn.
    EXPECT_GE(ink.bottom, 20 + 2 * sys::SystemFontMetrics().height);
}

TEST_F(Text, PrefixUnderlinesTheMarkedLetterUnlessNoPrefix) {
    RECT calc{0, 0, 500, 0};
    DrawText(dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The marker takes no width. The same rectangle serves all three measurements, so each call
    // must set right anew, whether the text grows or shrinks.
    EXPECT_EQ(calc.right, sys::TextWidth("File", -1));
    DrawText(dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, sys::TextWidth("&File", -1));
    DrawText(dc, "A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, sys::TextWidth("A&B", -1));

    SetBkMode(dc, TRANSPARENT);
    RECT r{10, 10, 200, 40};
    DrawText(dc, "&File", -1, &r, DT_SINGLELINE);
    // The underline lies just below the baseline: with an ascent of 13 the row is 10 + 13 + 1 =
    // 24.
    const int underlineY = 10 + sys::SystemFontMetrics().ascent + 1;
    const int fWidth = sys::TextWidth("F", 1);
    EXPECT_NE(GetPixel(dc, 10 + fWidth / 2, underlineY), kWhite);
    // A strip one row high, right of the F. The letters "ile" have no descenders, so ink here
    // could only be an underline that runs too far.
    const RECT under = Ink(RECT{10 + fWidth, underlineY, 200, underlineY + 1});
    EXPECT_EQ(under.right - under.left, 0) << "only the F is underlined";

    // Every marked letter is underlined.
    TearDown();
    SetUp();
    // The DC is new after SetUp, so the mode has to be set again.
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, "&Ab&Cd", -1, &r, DT_SINGLELINE);
    const int a = sys::TextWidth("A", 1), b = sys::TextWidth("b", 1), c = sys::TextWidth("C", 1);
    EXPECT_NE(GetPixel(dc, 10 + a / 2, underlineY), kWhite);
    EXPECT_EQ(GetPixel(dc, 10 + a + b / 2, underlineY), kWhite);
    EXPECT_NE(GetPixel(dc, 10 + a + b + c / 2, underlineY), kWhite);
}

TEST_F(Text, DrawTextClipsToItsRectangleUnlessNoClip) {
    SetBkMode(dc, TRANSPARENT);
    // 20 by 10 pixels, less than the text in both directions, so the right and the bottom edge
    // must both cut it.
    RECT r{10, 10, 30, 20};
    DrawText(dc, "A long line of text", -1, &r, DT_SINGLELINE);
    RECT ink = Ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 20);
    // Drawn over the clipped text without clearing, which is harmless: that ink ended at 30, so
    // anything beyond comes from this call.
    DrawText(dc, "A long line of text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    ink = Ink();
    EXPECT_GT(ink.right, 30);
}

}  // namespace

namespace {

// A line drawn again over the same plain colour gives the same pixels wherever it is drawn and
// through any clip; over a background that is not plain it is blended with what is there.
TEST_F(Text, RepeatedLinesGiveTheSamePixelsAndBlendWithWhatIsUnderThem) {
    const char* kLine = "Complex: &kept (256x256)";
    const COLORREF ground = RGB(0, 0, 128);
    HBRUSH groundBrush = CreateSolidBrush(ground);
    HBRUSH stripeBrush = CreateSolidBrush(RGB(200, 30, 30));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    auto drawAt = [&](int x, int y) {
        RECT all{0, 0, 300, 120};
        FillRect(dc, &all, groundBrush);
        // The same 250 by 20 size that block reads, so equal indexes in two blocks mean equal
        // places in the line.
        RECT r{x, y, x + 250, y + 20};
        DrawText(dc, kLine, -1, &r, DT_LEFT | DT_SINGLELINE);
    };
    auto block = [](int x, int y) {
        std::vector<std::uint32_t> px;
        for (int yy = y; yy < y + 20; ++yy) {
            for (int xx = x; xx < x + 250; ++xx) {
                px.push_back(sys::TheScreen().get(xx, yy));
            }
        }
        return px;
    };
    drawAt(5, 5);
    const std::vector<std::uint32_t> first = block(5, 5);
    drawAt(5, 5);
    EXPECT_EQ(block(5, 5), first);
    drawAt(30, 60);
    EXPECT_EQ(block(30, 60), first) << "the same line elsewhere";
    // Through a clip of its left half: that half as before, the rest untouched.
    RECT all{0, 0, 300, 120};
    FillRect(dc, &all, groundBrush);
    IntersectClipRect(dc, 0, 0, 100, 120);
    RECT r{5, 5, 255, 25};
    DrawText(dc, kLine, -1, &r, DT_LEFT | DT_SINGLELINE);
    // Lifts the clip; otherwise the fills below would also stop at x = 100.
    SelectClipRgn(dc, nullptr);
    const std::vector<std::uint32_t> clipped = block(5, 5);
    const std::uint32_t groundPixel = sys::ToScreenColor(ground);
    for (int i = 0; i < int(clipped.size()); ++i) {
        const int x = 5 + i % 250;
        // Pixels are stored row by row: i = 94 is x = 99, still inside the clip, and i = 95 is x =
        // 100, which must show bare ground.
        EXPECT_EQ(clipped[i], x < 100 ? first[i] : groundPixel) << "pixel " << i;
    }
    // A stripe across the line: where no glyph inks, the stripe still shows.
    FillRect(dc, &all, groundBrush);
    RECT stripe{60, 0, 90, 120};
    FillRect(dc, &stripe, stripeBrush);
    DrawText(dc, kLine, -1, &r, DT_LEFT | DT_SINGLELINE);
    const std::vector<std::uint32_t> striped = block(5, 5);
    // Sampled inside the stripe but far below the text, whose rectangle ends at y = 25.
    const std::uint32_t stripePixel = sys::TheScreen().get(75, 110);
    int stripeKept = 0;
    for (int i = 0; i < int(striped.size()); ++i) {
        const int x = 5 + i % 250;
        // Ground colour in the first drawing proves that no glyph touches this pixel. Blended
        // pixels are not compared here.
        if (x >= 60 && x < 90 && first[i] == groundPixel) {
            EXPECT_EQ(striped[i], stripePixel) << "pixel " << i;
            ++stripeKept;
        }
    }
    // Without this count the loop could pass having compared nothing.
    EXPECT_GT(stripeKept, 0);
    DeleteObject(groundBrush);
    DeleteObject(stripeBrush);
}

}  // namespace
