// The message record that every response method receives.
#pragma once

#include <bit>

#include "system/core/wintypes.h"

// The low and high 16-bit words of a parameter, as the old platform packed two values into one.
struct TWords {
    WORD Lo;
    WORD Hi;
};

// One message as the library hands it to a response method. A response may set Result, which
// becomes the window procedure's return value (0 unless set).
//
// WP and LP alias the low 32 bits of WParam and LParam (the library is built for little-endian
// hosts only); window handles that travel above those words are read with CMDCONTROL and
// friends from wintypes.h.
struct TMessage {
    HWND Receiver = nullptr;
    UINT Message = 0;
    union {
        WPARAM WParam;
        TWords WP;
    };
    union {
        LPARAM LParam;
        TWords LP;
    };
    LRESULT Result = 0;

    TMessage(HWND receiver, UINT message, WPARAM wParam, LPARAM lParam)
        : Receiver(receiver), Message(message), WParam(wParam), LParam(lParam) {}
};
static_assert(std::endian::native == std::endian::little,
              "TMessage word aliases assume little-endian");

using RTMessage = TMessage&;
