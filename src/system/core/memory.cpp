// Memory blocks: a table from handle to heap storage.
//
// Handles count up from 1 and are never reused, so a stale handle finds no block instead of
// someone else's. Local blocks share the table with global ones: the program's local heap is
// only a smaller name for the same service.
//
// Large blocks (pictures) are mapped from the system directly, aligned to a huge page and
// marked for huge pages: their rows lie far apart and a transform walks down their columns,
// which with small pages takes a translation miss on every row; a fresh mapping also comes
// zero-filled at no cost.
#include "system/core/memory.h"

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define TARVIK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVIK_ASAN 1
#endif
#endif
#ifdef TARVIK_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// What a block without GMEM_ZEROINIT starts out holding: not zero, so that code relying on
// zero-filled memory it did not ask for shows up in tests.
constexpr unsigned char kUninitialisedFill = 0xA5;

constexpr std::size_t kHugePageBytes = sys::kHugePageBlockBytes;
constexpr std::size_t kPageBytes = 4096;

// The address checker knows heap blocks but not our own mappings: the bytes of a mapped block's
// last page past its end are marked unaddressable for it, so a write past the end of a picture
// is still reported there (a write past the page meets unmapped memory or the next mapping).
void MarkPastEnd([[maybe_unused]] unsigned char* end, [[maybe_unused]] std::size_t bytes) {
#ifdef TARVIK_ASAN
    ASAN_POISON_MEMORY_REGION(end, bytes);
#endif
}

void UnmarkMapping([[maybe_unused]] unsigned char* p, [[maybe_unused]] std::size_t bytes) {
#ifdef TARVIK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

// Frees heap storage, or unmaps the `mapped` bytes of a mapped block.
struct StorageDeleter {
    std::size_t mapped = 0;
    void operator()(unsigned char* p) const {
        if (mapped != 0) {
            UnmarkMapping(p, mapped);
            munmap(p, mapped);
        } else {
            std::free(p);
        }
    }
};
using Storage = std::unique_ptr<unsigned char, StorageDeleter>;

struct Block {
    Storage data;
    DWORD size = 0;  // the size asked for
    int locks = 0;
};

struct Faults {
    int passFirst = 0;  // allocations let through before failNext starts counting
    int failNext = 0;
    bool limited = false;
    DWORD limit = 0;
    std::unordered_set<HGLOBAL> lockFails;
};

struct Heap {
    std::unordered_map<HGLOBAL, Block> blocks;
    std::uint64_t nextHandle = 1;
    Faults faults;
};

// Never destroyed, so a static destructor elsewhere may still free its blocks at exit.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

Block* Find(HGLOBAL h) {
    auto& blocks = TheHeap().blocks;
    auto it = blocks.find(h);
    return it == blocks.end() ? nullptr : &it->second;
}

// True when the test seam says this allocation of bytes must fail; counts it down.
bool FaultRefuses(DWORD bytes) {
    Faults& f = TheHeap().faults;
    if (f.failNext > 0 && f.passFirst > 0) {
        --f.passFirst;
    } else if (f.failNext > 0) {
        --f.failNext;
        return true;
    }
    return f.limited && bytes > f.limit;
}

std::size_t RoundUp(std::size_t n, std::size_t unit) {
    return (n + unit - 1) / unit * unit;
}

// A mapping of n bytes (rounded up to whole pages) that starts on a huge page; zero-filled.
// The mapping ends on the last small page the block needs, so the huge pages go only to
// ranges the block fills and the tail costs no more than small pages would.
Storage MapStorage(std::size_t n) {
    const std::size_t length = RoundUp(n, kPageBytes);
    const std::size_t reserve = length + kHugePageBytes;
    void* mapped =
        mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return Storage(nullptr);
    }
    auto* base = static_cast<unsigned char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    const std::size_t head = RoundUp(address, kHugePageBytes) - address;
    if (head != 0) {
        munmap(base, head);
    }
    if (reserve - head > length) {
        munmap(base + head + length, reserve - head - length);
    }
    // Only advice: without huge pages the block works the same.
    madvise(base + head, length, MADV_HUGEPAGE);
    MarkPastEnd(base + head + n, length - n);
    return Storage(base + head, StorageDeleter{length});
}

// Storage for bytes (at least one byte, so a block of size 0 still has an address).
Storage NewStorage(DWORD bytes, bool zero) {
    std::size_t n = bytes == 0 ? 1 : bytes;
    Storage data =
        n >= sys::kHugePageBlockBytes
            ? MapStorage(n)
            : Storage(static_cast<unsigned char*>(zero ? std::calloc(n, 1) : std::malloc(n)));
    if (data && !zero) {
        std::memset(data.get(), kUninitialisedFill, n);
    }
    return data;
}

HGLOBAL Allocate(UINT flags, DWORD bytes) {
    Heap& heap = TheHeap();
    if (FaultRefuses(bytes) || heap.nextHandle > std::numeric_limits<HGLOBAL>::max()) {
        return 0;
    }
    Storage data = NewStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!data) {
        return 0;
    }
    auto h = static_cast<HGLOBAL>(heap.nextHandle++);
    heap.blocks.emplace(h, Block{std::move(data), bytes, 0});
    return h;
}

void* Lock(HGLOBAL h) {
    Block* b = Find(h);
    if (!b || TheHeap().faults.lockFails.count(h)) {
        return nullptr;
    }
    ++b->locks;
    return b->data.get();
}

// An unlock of a block that is not locked is harmless, as on the original platform: a
// caller that unlocks after a failed lock does no damage.
BOOL Unlock(HGLOBAL h) {
    Block* b = Find(h);
    if (!b || b->locks == 0) {
        return FALSE;
    }
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

// A locked block is freed all the same; its address dies with it.
HGLOBAL Free(HGLOBAL h) {
    if (h == 0) {
        return 0;
    }
    return TheHeap().blocks.erase(h) == 1 ? 0 : h;
}

DWORD Size(HGLOBAL h) {
    Block* b = Find(h);
    return b ? b->size : 0;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    return Allocate(flags, bytes);
}

// A locked block cannot move, so resizing one fails and leaves it as it was.
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags) {
    Block* b = Find(h);
    if (!b || b->locks > 0 || FaultRefuses(bytes)) {
        return 0;
    }
    Storage data = NewStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!data) {
        return 0;
    }
    std::memcpy(data.get(), b->data.get(), b->size < bytes ? b->size : bytes);
    b->data = std::move(data);
    b->size = bytes;
    return h;
}

void* GlobalLock(HGLOBAL h) {
    return Lock(h);
}

BOOL GlobalUnlock(HGLOBAL h) {
    return Unlock(h);
}

HGLOBAL GlobalFree(HGLOBAL h) {
    return Free(h);
}

DWORD GlobalSize(HGLOBAL h) {
    return Size(h);
}

// Nothing here ever needs compacting; the answer is the largest block an allocation could
// get, which the test seam may have limited.
DWORD GlobalCompact(DWORD) {
    const Faults& f = TheHeap().faults;
    return f.limited ? f.limit : std::numeric_limits<DWORD>::max();
}

UINT GlobalFlags(HGLOBAL h) {
    Block* b = Find(h);
    return b ? static_cast<UINT>(b->locks & 0xFF) : 0;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    return Allocate(flags, bytes);
}

void* LocalLock(HLOCAL h) {
    return Lock(h);
}

BOOL LocalUnlock(HLOCAL h) {
    return Unlock(h);
}

HLOCAL LocalFree(HLOCAL h) {
    return Free(h);
}

UINT LocalSize(HLOCAL h) {
    return Size(h);
}

namespace sys {

void FailNextAllocations(int count, int skip) {
    assert(count >= 0 && "FailNextAllocations: the count of allocations to fail is negative");
    assert(skip >= 0 && "FailNextAllocations: the count of allocations to let through is negative");
    TheHeap().faults.failNext = count;
    TheHeap().faults.passFirst = skip;
}

void FailAllocationsAbove(DWORD bytes) {
    Faults& f = TheHeap().faults;
    f.limited = true;
    f.limit = bytes;
}

void FailLocksOf(HGLOBAL h, bool fail) {
    auto& set = TheHeap().faults.lockFails;
    if (fail) {
        set.insert(h);
    } else {
        set.erase(h);
    }
}

void ResetMemoryFaults() {
    TheHeap().faults = Faults{};
}

int LiveBlockCount() {
    return static_cast<int>(TheHeap().blocks.size());
}

int LockCount(HGLOBAL h) {
    Block* b = Find(h);
    return b ? b->locks : 0;
}

int LiveLockCount() {
    int locks = 0;
    for (const auto& entry : TheHeap().blocks) {
        locks += entry.second.locks;
    }
    return locks;
}

}  // namespace sys
