// Pixel and sample accessors: storage layout, lock state and the lock-failure boxes.
#include "tarvik/miscfunc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "system/core/memory.h"
#include "system/core/msgbox.h"

namespace {

// A zero-filled picture block with the usual slack, freed at the end of the test.
class Block {
  public:
    // The slack is 7 bytes, as the 256 x 256 test shows, so Block b(8) really holds 15 bytes and
    // Bytes() returns all 15.
    explicit Block(DWORD dataBytes) : h_(GlobalAlloc(GHND, dataBytes + kPictureBlockSlack)) {}
    ~Block() { GlobalFree(h_); }
    // Copying is deleted because two Blocks with one handle would both free it.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    HGLOBAL handle() const { return h_; }
    // A copy of the whole block, taken under a lock of its own.
    std::vector<unsigned char> Bytes() const {
        // The block must be lockable here, so a test that makes its locks fail has to switch that
        // off before it calls Bytes().
        auto* p = static_cast<unsigned char*>(GlobalLock(h_));
        std::vector<unsigned char> out(p, p + GlobalSize(h_));
        GlobalUnlock(h_);
        return out;
    }
    void SetBytes(const std::vector<unsigned char>& bytes) {
        // Only bytes.size() bytes are written and the rest of the block keeps its content; the
        // caller must not pass more than the block holds.
        std::memcpy(GlobalLock(h_), bytes.data(), bytes.size());
        GlobalUnlock(h_);
    }

  private:
    HGLOBAL h_;
};

class AccessTest : public ::testing::Test {
  protected:
    void SetUp() override { sys::ClearRecordedBoxes(); }
    void TearDown() override {
        // Recorded boxes and lock faults outlive a test.
        // ReadsOfABlockThatCannotBeLockedGiveZeroOrLeaveTheTarget leaves its faults on and relies
        // on this reset.
        sys::ResetMemoryFaults();
        sys::ClearRecordedBoxes();
    }
};

// A 3 x 2 picture has stride 4: bottom row first, bytes 3 and 7 hold no pixel.
TEST_F(AccessTest, PixelsOfA3x2PictureLieBottomUpWithStride4) {
    Block b(8);
    std::vector<unsigned char> bytes(15);
    for (int i = 0; i < 15; ++i) {
        // The values 10 to 24 all differ, so a value read back tells which byte it came from.
        bytes[i] = static_cast<unsigned char>(10 + i);
    }
    b.SetBytes(bytes);
    struct Case {
        short x, y;
        int byte;
    };
    // The byte is (h - 1 - y) * stride + x: for (2, 0) that is 1 * 4 + 2 = 6, for (0, 1) it is 0.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {0, 0, 4}, {1, 0, 5}, {2, 0, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetBMPPixel(b.handle(), c.x, c.y, 3, 2), 10 + c.byte) << c.x << "," << c.y;
    }
    for (short y = 0; y < 2; ++y) {
        for (short x = 0; x < 3; ++x) {
            // Each pixel is read and written exactly once, so byte 0 goes from 10 to 245; a pixel
            // visited twice would be back at its old value.
            SetBMPPixel(b.handle(), x, y, 3, 2, 255 - GetBMPPixel(b.handle(), x, y, 3, 2));
        }
    }
    std::vector<unsigned char> after = b.Bytes();
    for (int i = 0; i < 15; ++i) {
        // Besides the row ends 3 and 7, the slack bytes 8 to 14 must also keep their values.
        bool pixel = i < 8 && i != 3 && i != 7;
        EXPECT_EQ(after[i], pixel ? 255 - bytes[i] : bytes[i]) << "byte " << i;
    }
    EXPECT_TRUE(sys::RecordedBoxes().empty());
}

TEST_F(AccessTest, SamplesOfA4x4PictureLieBottomUpWithoutGaps) {
    Block b(16 * sizeof(prcomplex));
    struct Case {
        short x, y;
        int index;
    };
    // A sample is 8 bytes, so rows of four need no padding and the index is (3 - y) * 4 + x: (1,
    // 2) gives 4 + 1 = 5.
    const Case cases[] = {{0, 0, 12}, {3, 3, 3}, {0, 3, 0}, {3, 0, 15}, {1, 2, 5}};
    for (const Case& c : cases) {
        // The real part differs for each index (6.5 at index 5), and all the values are exact in a
        // float, so they can be compared with EXPECT_EQ.
        const prcomplex value{1.5f + c.index, -2.5f};
        SetComplex(b.handle(), c.x, c.y, 4, 4, &value);
        std::vector<unsigned char> bytes = b.Bytes();
        float stored[2];
        // The raw bytes are checked before GetComplex is, since a setter and getter sharing one
        // wrong layout would still agree with each other.
        std::memcpy(stored, bytes.data() + c.index * 8, sizeof stored);
        EXPECT_EQ(stored[0], value.real) << "real part first, at index " << c.index;
        EXPECT_EQ(stored[1], value.imag) << "imaginary part second, at index " << c.index;
        prcomplex back{0.0f, 0.0f};
        GetComplex(b.handle(), c.x, c.y, 4, 4, &back);
        EXPECT_EQ(back.real, value.real);
        EXPECT_EQ(back.imag, value.imag);
    }
}

// 256 x 256 pixels fill 65536 bytes: one array past 64 KB.
TEST_F(AccessTest, A256x256PictureIsOneArray) {
    constexpr short n = 256;
    Block b(n * n);
    for (short y = 0; y < n; ++y) {
        for (short x = 0; x < n; ++x) {
            // The value depends on both x and y, so swapped coordinates or a top-down order show
            // up: (255, 0) holds 255, while (0, 255) holds 765 & 0xFF = 253.
            SetBMPPixel(b.handle(), x, y, n, n, static_cast<BYTE>(x ^ (y * 3)));
        }
    }
    std::vector<unsigned char> bytes = b.Bytes();
    // This is an ASSERT because the loops below index up to byte 65535.
    ASSERT_EQ(bytes.size(), 65536u + 7);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            ASSERT_EQ(bytes[(n - 1 - y) * n + x], static_cast<BYTE>(x ^ (y * 3))) << x << "," << y;
        }
    }
    // The right end of the top row is the last pixel byte, 255 * 256 + 255 = 65535.
    EXPECT_EQ(GetBMPPixel(b.handle(), 255, 0, n, n), bytes[65535]);
}

// Each accessor, called on a 2 x 2 block of the right kind.
struct Accessor {
    const char* name;
    // Two rows of stride 4 make 8 bytes for the pixel accessors; four samples of 8 bytes make 32
    // for the others.
    DWORD dataBytes;
    std::function<void(HGLOBAL)> call;
};
// The order matters: the lock-failure test pairs these entries by index with its own table of
// expected boxes.
const Accessor kAccessors[] = {
    {"SetBMPPixel", 8, [](HGLOBAL h) { SetBMPPixel(h, 1, 0, 2, 2, 77); }},
    {"GetBMPPixel", 8, [](HGLOBAL h) { GetBMPPixel(h, 1, 0, 2, 2); }},
    {"SetComplex", 32,
     [](HGLOBAL h) {
         prcomplex v{1.0f, 2.0f};
         SetComplex(h, 1, 0, 2, 2, &v);
     }},
    {"GetComplex", 32,
     [](HGLOBAL h) {
         prcomplex v;
         GetComplex(h, 1, 0, 2, 2, &v);
     }},
};

TEST_F(AccessTest, AccessorsLeaveTheLockCountAsTheyFoundIt) {
    for (const Accessor& a : kAccessors) {
        Block b(a.dataBytes);
        a.call(b.handle());
        EXPECT_EQ(sys::LockCount(b.handle()), 0) << a.name << " leaked a lock";
        // The second call runs under a lock held by the caller. The count must come back to 1: 0
        // would mean the accessor released a lock it did not take.
        GlobalLock(b.handle());
        a.call(b.handle());
        EXPECT_EQ(sys::LockCount(b.handle()), 1) << a.name << " changed the caller's lock";
        GlobalUnlock(b.handle());
    }
    EXPECT_TRUE(sys::RecordedBoxes().empty());
}

TEST_F(AccessTest, ABlockThatCannotBeLockedGetsItsBoxAndIsNotTouched) {
    struct Expected {
        const char* text;
        UINT style;
    };
    // These stand in the order of kAccessors, whose index they share.
    const Expected expected[] = {
        {"TGenericPicWindow::SetBMPPixel called when bitmap was not locked", MB_ICONEXCLAMATION},
        {"TGenericPicWindow::GetBMPPixel called when bitmap was not locked", MB_ICONEXCLAMATION},
        {"SetComplex GlobalLock failed", MB_OK},
        {"GetComplex GlobalLock failed", MB_OK},
    };
    for (int i = 0; i < 4; ++i) {
        const Accessor& a = kAccessors[i];
        Block b(a.dataBytes);
        // The whole block is filled, slack included, so a stray write of another value shows
        // anywhere in it.
        std::vector<unsigned char> before(a.dataBytes + kPictureBlockSlack, 0x11);
        b.SetBytes(before);
        sys::ClearRecordedBoxes();
        sys::FailLocksOf(b.handle(), true);
        a.call(b.handle());
        // Locks must work again before Bytes() below, which takes one itself.
        sys::FailLocksOf(b.handle(), false);
        ASSERT_EQ(sys::RecordedBoxes().size(), 1u) << a.name;
        const sys::RecordedBox& box = sys::RecordedBoxes()[0];
        EXPECT_EQ(box.text, expected[i].text);
        EXPECT_EQ(box.caption, "Tarvik - Error");
        EXPECT_EQ(box.style, expected[i].style) << a.name;
        EXPECT_EQ(box.owner, GetActiveWindow());
        EXPECT_EQ(b.Bytes(), before) << a.name << " wrote to a block it could not lock";
        EXPECT_EQ(sys::LockCount(b.handle()), 0) << a.name;
    }
}

TEST_F(AccessTest, ReadsOfABlockThatCannotBeLockedGiveZeroOrLeaveTheTarget) {
    Block pixels(8), samples(32);
    // The 200 makes sure that a result of 0 cannot have come from the block.
    pixels.SetBytes(std::vector<unsigned char>(8, 200));
    samples.SetBytes(std::vector<unsigned char>(32, 0x40));
    sys::FailLocksOf(pixels.handle(), true);
    sys::FailLocksOf(samples.handle(), true);
    EXPECT_EQ(GetBMPPixel(pixels.handle(), 0, 0, 2, 2), 0);
    prcomplex target{-7.0f, 7.0f};
    GetComplex(samples.handle(), 0, 0, 2, 2, &target);
    EXPECT_EQ(target.real, -7.0f);
    EXPECT_EQ(target.imag, 7.0f);
}

TEST_F(AccessTest, AStaleHandleIsReportedLikeAFailedLock) {
    HGLOBAL h = GlobalAlloc(GHND, 8 + kPictureBlockSlack);
    GlobalFree(h);
    EXPECT_EQ(GetBMPPixel(h, 0, 0, 2, 2), 0);
    EXPECT_EQ(sys::RecordedBoxes().size(), 1u);
}

TEST_F(AccessTest, TooSmallABlockForTheGivenSizeIsCaught) {
    // A 4 x 4 picture needs 16 bytes and this block has 4 + 7 = 11, so pixel (0, 0), at byte 12,
    // lies beyond even the slack.
    Block b(4);
    EXPECT_DEBUG_DEATH(SetBMPPixel(b.handle(), 0, 0, 4, 4, 1), "block smaller than the picture");
}

TEST(ByteToComplexTable, EntryIIsGreyLevelIAsARealSample) {
    prcomplex table[kByteToComplexEntries];
    // Bytes of 0xFF make every float a NaN, which equals nothing, so an entry left unfilled fails
    // both comparisons.
    std::memset(table, 0xFF, sizeof table);
    FillByteToComplexTable(table);
    for (int i = 0; i < kByteToComplexEntries; ++i) {
        EXPECT_EQ(table[i].real, static_cast<float>(i));
        EXPECT_EQ(table[i].imag, 0.0f);
    }
}

TEST(PixelStride, RoundsTheWidthUpToAMultipleOf4) {
    const short widths[] = {1, 3, 4, 5, 255, 256, 32767};
    // The last stride, 32768, no longer fits in a short, although its width does.
    const int strides[] = {4, 4, 4, 8, 256, 256, 32768};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(PixelStride(widths[i]), strides[i]) << widths[i];
    }
}

}  // namespace
