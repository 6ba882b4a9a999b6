// Scope guards for the program's acquire/release pairs: a memory block's lock, the progress
// dialog of an operation, the wait cursor, and the blocks and header of a picture being made
// until a new window takes them over. Each releases what it holds when it goes out of scope,
// on every exit, so a failure path cannot forget a step.
#pragma once

#include <utility>

#include "system/core/bmptypes.h"
#include "system/core/memory.h"
#include "system/gdi/cursor.h"
#include "tarvik/tarvikdb.h"

class TWindowsObject;

namespace tarvik {

// A block locked for the length of a scope. ok() says whether the lock succeeded; the block is
// unlocked at the end only when it did.
class BlockLock {
  public:
    explicit BlockLock(HGLOBAL block) : block_(block), address_(GlobalLock(block)) {}
    ~BlockLock() {
        if (address_ != nullptr) {
            GlobalUnlock(block_);
        }
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;

    bool ok() const { return address_ != nullptr; }
    template <typename T>
    T* as() const {
        return static_cast<T*>(address_);
    }

  private:
    HGLOBAL block_;
    void* address_;
};

// A memory block owned by a scope: freed at its end unless Release() handed it on first.
class OwnedBlock {
  public:
    explicit OwnedBlock(HGLOBAL block) : block_(block) {}
    ~OwnedBlock() {
        if (block_ != 0) {
            GlobalFree(block_);
        }
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;

    HGLOBAL get() const { return block_; }
    HGLOBAL Release() { return std::exchange(block_, HGLOBAL(0)); }

  private:
    HGLOBAL block_;
};

// The progress dialog of one operation: made (with its caption) when the scope begins, kept in
// the window's progress pointer *slot while it runs, destroyed at the end, when *slot is null
// again. ok() is false when the dialog could not be made (the application has said so).
class ProgressScope {
  public:
    ProgressScope(TWindowsObject* parent, const char* caption, TProgressDialog** slot = nullptr)
        : slot_(slot), dialog_(TProgressDialog::Make(parent, caption)) {
        if (slot_ != nullptr) {
            *slot_ = dialog_;
        }
    }
    ~ProgressScope();  // guards.cpp: destroys the dialog, clears *slot
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    bool ok() const { return dialog_ != nullptr; }
    TProgressDialog* dialog() const { return dialog_; }

  private:
    TProgressDialog** slot_;
    TProgressDialog* dialog_;
};

// The wait cursor for the length of a scope; the cursor before it comes back at the end.
class WaitCursor {
  public:
    explicit WaitCursor(HCURSOR wait) : previous_(SetCursor(wait)) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR previous_;
};

// A release step run at the end of a scope, for a pair the guards above do not cover (a window's
// own lock and unlock of its picture).
template <typename Release>
class AtScopeEnd {
  public:
    explicit AtScopeEnd(Release release) : release_(release) {}
    ~AtScopeEnd() { release_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

  private:
    Release release_;
};

// The two scratch rows of the transform, from the program's own small heap.
class ScratchRows {
  public:
    explicit ScratchRows(int n) {
        a_ = LocalAlloc(LMEM_FIXED, UINT(n * sizeof(prcomplex)));
        if (a_ != 0) {
            b_ = LocalAlloc(LMEM_FIXED, UINT(n * sizeof(prcomplex)));
        }
    }
    ~ScratchRows() {
        if (b_ != 0) {
            LocalFree(b_);
        }
        if (a_ != 0) {
            LocalFree(a_);
        }
    }
    ScratchRows(const ScratchRows&) = delete;
    ScratchRows& operator=(const ScratchRows&) = delete;
    bool ok() const { return a_ != 0 && b_ != 0; }
    prcomplex* a() const { return static_cast<prcomplex*>(LocalLock(a_)); }
    prcomplex* b() const { return static_cast<prcomplex*>(LocalLock(b_)); }

  private:
    HLOCAL a_ = 0;
    HLOCAL b_ = 0;
};

// The copied blocks and header of a picture being made. Whatever it still holds is freed at the
// end of the scope; Release() hands all of it over to the window that now owns it.
class PictureParts {
  public:
    PictureParts() = default;
    ~PictureParts() {
        for (HGLOBAL block : {complex, bits}) {
            if (block != 0) {
                GlobalFree(block);
            }
        }
        delete info;
    }
    PictureParts(const PictureParts&) = delete;
    PictureParts& operator=(const PictureParts&) = delete;

    void Release() {
        complex = 0;
        bits = 0;
        info = nullptr;
    }

    HGLOBAL complex = 0;
    HGLOBAL bits = 0;
    BITMAPINFO* info = nullptr;
};

}  // namespace tarvik
