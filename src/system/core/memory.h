// Memory blocks: movable blocks named by 32-bit handles, locked to get their address.
//
// A handle is a nonzero 32-bit value; 0 means failure. A freed handle is never handed out
// again while the program runs, so a stale handle cannot reach another picture's memory.
// GlobalLock returns null for a handle that is not a live block; each block keeps a lock
// count. GlobalSize reports the size asked for. Sizes are 32-bit unsigned.
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"

namespace sys {
// Blocks of this many bytes or more are mapped from the system on their own, starting on a
// huge page (2 MiB) and marked for huge pages: a picture's columns are walked row by row.
constexpr DWORD kHugePageBlockBytes = DWORD(1) << 21;
}  // namespace sys

enum : UINT {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_NOCOMPACT = 0x0010,
    GMEM_ZEROINIT = 0x0040,
    GMEM_DISCARDABLE = 0x0100,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    LMEM_FIXED = 0x0000,
    LMEM_MOVEABLE = 0x0002,
    LMEM_ZEROINIT = 0x0040,
    LHND = LMEM_MOVEABLE | LMEM_ZEROINIT,
};

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);   // TRUE while the block stays locked
HGLOBAL GlobalFree(HGLOBAL h);  // 0 on success, h on failure
DWORD GlobalSize(HGLOBAL h);    // 0 for a handle that is not a live block
DWORD GlobalCompact(DWORD minFree);
UINT GlobalFlags(HGLOBAL h);  // low byte: the lock count

HLOCAL LocalAlloc(UINT flags, UINT bytes);
void* LocalLock(HLOCAL h);
BOOL LocalUnlock(HLOCAL h);
HLOCAL LocalFree(HLOCAL h);
UINT LocalSize(HLOCAL h);

namespace sys {
// The test seam: makes allocations and locks fail on purpose, so every "Out of memory" and
// "lock failed" path of the program can be exercised for real. Reset by ResetMemoryFaults.
// The next count Global/LocalAllocs fail, after the first skip of them have gone through.
void FailNextAllocations(int count, int skip = 0);
void FailAllocationsAbove(DWORD bytes);  // any allocation larger than bytes fails
void FailLocksOf(HGLOBAL h, bool fail);  // GlobalLock/LocalLock of h returns null
void ResetMemoryFaults();
// Number of live blocks and the lock count of one (tests check for leaks and leaked locks).
int LiveBlockCount();
int LockCount(HGLOBAL h);
int LiveLockCount();  // the locks of all live blocks together
}  // namespace sys
