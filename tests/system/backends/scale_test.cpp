// The host's pointer and cursor under --scale: every host pixel of a screen pixel's block maps
// back to that screen pixel, the pointer beyond the screen stays on its edge, and the scaled
// cursor shows each of its pixels as a whole block with the hot spot inside the hot pixel's.
#include <gtest/gtest.h>

#include "system/backends/backend.h"

namespace {

TEST(ScaleTest, EveryHostPixelOfABlockIsThatScreenPixel) {
    constexpr int kW = 7, kH = 5;
    for (int scale : {1, 2, 3, 4}) {
        SCOPED_TRACE(scale);
        for (int sy = 0; sy < kH; ++sy) {
            for (int sx = 0; sx < kW; ++sx) {
                for (int d = 0; d < scale * scale; ++d) {
                    POINT p = sys::HostToScreen(sx * scale + d % scale, sy * scale + d / scale,
                                                scale, kW, kH);
                    ASSERT_EQ(p.x, sx);
                    ASSERT_EQ(p.y, sy);
                }
            }
        }
    }
}

TEST(ScaleTest, APointerBeyondTheScreenIsOnItsEdge) {
    struct Case {
        int hostX, hostY, scale;
        LONG x, y;
    };
    const Case cases[] = {
        {-1, -1, 2, 0, 0}, {-7, 3, 3, 0, 1},   {14, 10, 2, 6, 4},
        {13, 9, 2, 6, 4},  {1000, 2, 1, 6, 2}, {5, -100000, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hostX << "," << c.hostY << " x" << c.scale);
        POINT p = sys::HostToScreen(c.hostX, c.hostY, c.scale, 7, 5);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(ScaleTest, TheScaledCursorKeepsItsPixelsAndItsHotSpot) {
    using P = sys::CursorImage::Pixel;
    sys::CursorImage image;
    image.width = 3;
    image.height = 2;
    image.hotX = 2;
    image.hotY = 1;
    image.pixels = {P::Black, P::White, P::Invert, P::Transparent, P::Black, P::White};
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const sys::CursorImage shown = sys::ScaleCursorImage(image, scale);
        ASSERT_EQ(shown.width, 3 * scale);
        ASSERT_EQ(shown.height, 2 * scale);
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                ASSERT_EQ(shown.pixels[std::size_t(y * shown.width + x)],
                          image.pixels[std::size_t(y / scale * 3 + x / scale)]);
            }
        }
        // The pointer's point lies in the hot pixel's block ...
        EXPECT_EQ(shown.hotX / scale, image.hotX);
        EXPECT_EQ(shown.hotY / scale, image.hotY);
        // ... in its middle, so the hot pixel as drawn is centred on it.
        EXPECT_EQ(shown.hotX - image.hotX * scale, scale / 2);
        EXPECT_EQ(shown.hotY - image.hotY * scale, scale / 2);
    }
}

}  // namespace
