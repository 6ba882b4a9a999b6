// How words and window handles travel in the parameters of messages.
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"

// The low and high words of a parameter, and parameters made of two words.
constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr LONG MAKELONG(WORD lo, WORD hi) {
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// Parameters that carry a window handle. Our window handles need not fit in 16 bits, so where
// the platform packed a handle into a word of lParam we keep the word layout for the other
// values and carry the handle in the upper 32 bits of lParam.
// WM_COMMAND: wParam = id; HIWORD(lParam) = notification code; the control's handle above.
inline LPARAM MAKECMDLPARAM(HWND control, WORD code) {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(control));
    return static_cast<LPARAM>((h << 32) | (static_cast<std::uint64_t>(code) << 16) | (h & 0xFFFF));
}
inline HWND CMDCONTROL(LPARAM lParam) {
    return reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(static_cast<std::uint64_t>(lParam) >> 32));
}
inline WORD CMDCODE(LPARAM lParam) {
    return HIWORD(static_cast<std::uintptr_t>(lParam));
}
