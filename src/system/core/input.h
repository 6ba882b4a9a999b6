// Raw input: what the back-ends (and the script driver) deliver, before the window manager
// turns it into messages. A back-end never calls a window procedure; it only appends records
// here, and dispatch lives in one place so headless and SDL behave the same.
#pragma once

#include <cstdint>

#include "system/core/wintypes.h"

namespace sys {

struct InputEvent {
    enum class Kind {
        MouseMove,   // x, y: screen position
        ButtonDown,  // x, y, button
        ButtonUp,    // x, y, button
        KeyDown,     // vk (a VK_ code, or '0'..'9' / 'A'..'Z'), ch: the character it types or 0
        KeyUp,       // vk
        Text,        // ch: a character typed without a key record (the driver's `type`)
        HostClose,   // the host window's close button
        HostResize,  // w, h: the host window's new inner size in screen pixels
        HostExpose,  // the host window needs the whole screen shown again
        Wheel,       // x, y: screen position; notches: turned away from the user (> 0) or
                     // towards the user (< 0)
    };
    enum Button { Left = 0, Right = 1, Middle = 2 };

    Kind kind = Kind::MouseMove;
    int x = 0;
    int y = 0;
    int button = Left;
    int vk = 0;
    std::uint32_t ch = 0;  // a character in Latin-1 / the low 8 bits of the program's text
    int w = 0;
    int h = 0;
    int notches = 0;
};

// Appends one record to the raw input queue.
void PostInput(const InputEvent& e);
// Takes the oldest record; false when there is none.
bool TakeInput(InputEvent* e);
bool HaveInput();
// Empties the queue (tests).
void ClearInput();

}  // namespace sys
