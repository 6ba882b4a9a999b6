// Memory blocks: handles, lock counts, sizes and the failure seam.
#include "system/core/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Every test leaves the heap as it found it: no block leaked, no fault left armed.
class MemoryTest : public ::testing::Test {
  protected:
    // The count is taken anew for each test, so blocks that were alive before it do not matter to
    // the comparison in TearDown.
    void SetUp() override { liveBefore_ = sys::LiveBlockCount(); }
    void TearDown() override {
        // Runs even when the test stopped early at a failed ASSERT, so an armed fault cannot reach
        // the next test.
        sys::ResetMemoryFaults();
        EXPECT_EQ(sys::LiveBlockCount(), liveBefore_) << "a test leaked a block";
    }

  private:
    int liveBefore_ = 0;
};

TEST_F(MemoryTest, ZeroFilledBlockReportsTheSizeAskedFor) {
    // Larger than 64 KB and not a multiple of anything: addressed as one array.
    constexpr DWORD kBytes = 65536 + 7;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBytes);
    ASSERT_NE(h, 0u);
    // The size needs more than 16 bits: 65543 cut to 16 bits would come back as 7.
    EXPECT_EQ(GlobalSize(h), kBytes);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (DWORD i = 0; i < kBytes; ++i) {
        ASSERT_EQ(p[i], 0) << "byte " << i;
    }
    // Writing the whole range, not just reading it, shows that the last byte is as usable as the
    // first.
    std::memset(p, 0x5A, kBytes);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0u);
}

// Blocks on either side of the size from which they are mapped on their own: filled as asked,
// the large ones starting on a huge page, and resized both ways with their contents.
TEST_F(MemoryTest, LargeBlocksAreFilledAlignedAndResizedLikeSmallOnes) {
    constexpr DWORD kHuge = sys::kHugePageBlockBytes;
    // The cases grow across the threshold, shrink across it by a single byte, and shrink from more
    // than four times the threshold to 100 bytes.
    const struct {
        DWORD bytes;
        DWORD resized;
    } kCases[] = {{kHuge - 1, kHuge + 7}, {kHuge, kHuge - 1}, {4 * kHuge + 7, 100}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bytes);
        for (const bool zero : {true, false}) {
            HGLOBAL h = GlobalAlloc(zero ? GHND : GMEM_MOVEABLE, c.bytes);
            ASSERT_NE(h, 0u);
            auto* p = static_cast<unsigned char*>(GlobalLock(h));
            ASSERT_NE(p, nullptr);
            // Without the zero-fill flag the block is expected to arrive filled with 0xA5, so code
            // that counts on fresh memory being zero meets a visible pattern instead.
            const unsigned char fill = zero ? 0 : 0xA5;
            // A step of 4093 is just under 4096, so it looks into each 4 KiB page at a shifting
            // offset without visiting every byte. The last byte is checked separately because the
            // step may miss it.
            for (DWORD i = 0; i < c.bytes; i += 4093) {
                ASSERT_EQ(p[i], fill) << "byte " << i;
            }
            ASSERT_EQ(p[c.bytes - 1], fill);
            if (c.bytes >= kHuge) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHuge, 0u);
            }
            // Marks both ends with values that differ from each other and from either fill, so
            // contents that were kept can be told from fresh memory.
            p[0] = 1;
            p[c.bytes - 1] = 2;
            GlobalUnlock(h);
            // The block must be unlocked here, as a locked one is refused. The handle has to stay
            // the same, but the address may change, so the old pointer is dropped and the block is
            // locked again.
            ASSERT_EQ(GlobalReAlloc(h, c.resized, GHND), h);
            p = static_cast<unsigned char*>(GlobalLock(h));
            EXPECT_EQ(p[0], 1);
            // When the block shrinks, its old last byte is gone and only the first mark can be
            // checked.
            if (c.resized > c.bytes) {
                EXPECT_EQ(p[c.bytes - 1], 2);
                EXPECT_EQ(p[c.resized - 1], 0) << "the grown part is zero-filled";
            }
            GlobalUnlock(h);
            EXPECT_EQ(GlobalFree(h), 0u);
        }
    }
}

// The address checker does not know our own mappings: a large block marks the rest of its last
// page as unaddressable, so a write just past the end of a picture is still reported.
TEST_F(MemoryTest, LargeBlockEndIsGuardedForTheAddressChecker) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "built without the address checker";
#else
    // The 7 and the 1 leave the last page partly used. A size that filled its last page exactly
    // would have no rest of a page to mark.
    for (const DWORD bytes : {sys::kHugePageBlockBytes + 7, 4 * sys::kHugePageBlockBytes + 1}) {
        SCOPED_TRACE(bytes);
        HGLOBAL h = GlobalAlloc(GHND, bytes);
        ASSERT_NE(h, 0u);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(__asan_address_is_poisoned(p + bytes - 1));
        EXPECT_TRUE(__asan_address_is_poisoned(p + bytes));
        // The region check returns the first poisoned address, or null when the whole block may be
        // used.
        EXPECT_EQ(__asan_region_is_poisoned(p, bytes), nullptr);
        GlobalUnlock(h);
        // Growing by one byte must move the guard: the byte at offset bytes, poisoned until now,
        // becomes usable and the one after it is guarded.
        ASSERT_EQ(GlobalReAlloc(h, bytes + 1, GHND), h);
        p = static_cast<unsigned char*>(GlobalLock(h));
        EXPECT_FALSE(__asan_address_is_poisoned(p + bytes));
        EXPECT_TRUE(__asan_address_is_poisoned(p + bytes + 1));
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), 0u);
    }
#endif
}

TEST_F(MemoryTest, FreedHandleIsDeadAndNeverHandedOutAgain) {
    HGLOBAL first = GlobalAlloc(GHND, 16);
    ASSERT_NE(first, 0u);
    ASSERT_EQ(GlobalFree(first), 0u);
    // Asking for the same size straight after the free is where a table that reuses its slots
    // would give the old handle back.
    HGLOBAL second = GlobalAlloc(GHND, 16);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(GlobalLock(first), nullptr);
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_EQ(GlobalUnlock(first), FALSE);
    // GlobalFree returns 0 on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(first), first) << "a second free must fail";
    EXPECT_EQ(GlobalLock(0), nullptr);
    GlobalFree(second);
}

TEST_F(MemoryTest, LockCountsNestAndUnlockSaysWhetherStillLocked) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    void* a = GlobalLock(h);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sys::LockCount(h), 2);
    // The low byte of the flags holds the lock count.
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
    // The result says whether locks remain: going from 2 to 1 gives TRUE, from 1 to 0 gives FALSE.
    EXPECT_EQ(GlobalUnlock(h), TRUE);
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(sys::LockCount(h), 0);
    // One unlock too many does no harm and does not go below zero.
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_EQ(sys::LockCount(h), 0);
    GlobalFree(h);
}

TEST_F(MemoryTest, ReAllocKeepsContentsButRefusesALockedBlock) {
    HGLOBAL h = GlobalAlloc(GHND, 4);
    // The lock taken inside this call stays held, which is why the reallocation on the next line
    // is refused.
    std::memcpy(GlobalLock(h), "abcd", 4);
    EXPECT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE | GMEM_ZEROINIT), 0u) << "moved while locked";
    EXPECT_EQ(GlobalSize(h), 4u);
    GlobalUnlock(h);
    ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 8u);
    const char* p = static_cast<const char*>(GlobalLock(h));
    // Compares the four old bytes and the four added ones together; memcmp is needed because a
    // string comparison would stop at the first zero.
    EXPECT_EQ(std::memcmp(p, "abcd\0\0\0\0", 8), 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(MemoryTest, LocalBlocksBehaveLikeGlobalOnes) {
    HLOCAL h = LocalAlloc(LHND, 20);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(LocalSize(h), 20u);
    ASSERT_NE(LocalLock(h), nullptr);
    EXPECT_EQ(sys::LockCount(h), 1);
    EXPECT_EQ(LocalUnlock(h), FALSE);
    EXPECT_EQ(LocalFree(h), 0u);
    EXPECT_EQ(LocalLock(h), nullptr);
}

TEST_F(MemoryTest, SeamFailsTheNextAllocationsThenRecovers) {
    // Global and local allocations draw on the same count: the first call uses one failure, the
    // second the other, and the third succeeds.
    sys::FailNextAllocations(2);
    EXPECT_EQ(GlobalAlloc(GHND, 8), 0u);
    EXPECT_EQ(LocalAlloc(LHND, 8), 0u);
    HGLOBAL h = GlobalAlloc(GHND, 8);
    EXPECT_NE(h, 0u);
    GlobalFree(h);
}

TEST_F(MemoryTest, SeamFailsAllocationsAboveASize) {
    sys::FailAllocationsAbove(100);
    HGLOBAL atLimit = GlobalAlloc(GHND, 100);
    EXPECT_NE(atLimit, 0u);
    EXPECT_EQ(GlobalAlloc(GHND, 101), 0u);
    // The limit itself is allowed, and one byte more is refused, for resizing as well. A refused
    // resize leaves the block alive, so it is still freed below.
    EXPECT_EQ(GlobalReAlloc(atLimit, 101, GHND), 0u);
    // GlobalCompact answers with the limit, so a caller that asks how much it can get is told a
    // size that GlobalAlloc grants.
    EXPECT_EQ(GlobalCompact(static_cast<DWORD>(-1)), 100u);
    sys::ResetMemoryFaults();
    HGLOBAL big = GlobalAlloc(GHND, 101);
    EXPECT_NE(big, 0u);
    GlobalFree(atLimit);
    GlobalFree(big);
}

TEST_F(MemoryTest, SeamFailsLocksOfOneHandleOnly) {
    HGLOBAL bad = GlobalAlloc(GHND, 8);
    HGLOBAL good = GlobalAlloc(GHND, 8);
    sys::FailLocksOf(bad, true);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(sys::LockCount(bad), 0) << "a failed lock must not count";
    EXPECT_NE(GlobalLock(good), nullptr);
    GlobalUnlock(good);
    // The handle stays valid while its locks fail; lifting the fault is enough to make it lockable
    // again.
    sys::FailLocksOf(bad, false);
    EXPECT_NE(GlobalLock(bad), nullptr);
    GlobalUnlock(bad);
    GlobalFree(bad);
    GlobalFree(good);
}

TEST_F(MemoryTest, LiveBlockCountFollowsAllocAndFree) {
    int before = sys::LiveBlockCount();
    HGLOBAL h = GlobalAlloc(GHND, 1);
    EXPECT_EQ(sys::LiveBlockCount(), before + 1);
    GlobalFree(h);
    EXPECT_EQ(sys::LiveBlockCount(), before);
}

}  // namespace
