// The display back-end: the one small interface between the system layer and the outside.
//
// A back-end shows the screen surface, delivers input as raw records (sys::PostInput), waits
// for input, shows a cursor image and sets the host window's title. It translates only: it
// never calls a window procedure and never looks at windows. Two exist: SDL2 (a real window)
// and headless (input from the script driver).
//
// Checklist, what each back-end implements:
//  [X] Present: show the changed rectangle of the screen.
//  [X] Poll: move pending host input to the raw queue without blocking.
//  [X] Wait: block until some input is queued (headless: run the script driver's next step).
//  [X] Cursor: show a cursor image (headless: remember nothing; the driver asks the layer).
//  [X] Title: set the host window's title.
//  [X] Resize: the host window's size change arrives as InputEvent::Kind::HostResize.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "system/core/wintypes.h"

namespace sys {

class Screen;  // core/screen.h

// A cursor image as the back-end draws it: w x h pixels, each transparent, black, white or
// inverted (from the AND/XOR masks: and=1 xor=0 transparent, and=0 xor=0 black,
// and=0 xor=1 white, and=1 xor=1 invert), with a hot spot.
struct CursorImage {
    enum Pixel : std::uint8_t { Transparent, Black, White, Invert };
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<Pixel> pixels;  // row after row
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual void Present(const Screen& screen, const RECT& changed) = 0;
    virtual void Poll() = 0;
    // Blocks until at least one record is on the raw input queue, or timeoutMs passes
    // (negative: no limit). Returns whether input arrived.
    virtual bool Wait(int timeoutMs) = 0;
    virtual void SetCursor(const CursorImage* image) = 0;  // null: no cursor
    virtual void SetTitle(const char* title) = 0;
};

// The process's back-end (headless until another is set).
Backend& TheBackend();
void SetBackend(std::unique_ptr<Backend> backend);

std::unique_ptr<Backend> CreateHeadlessBackend();
// Defined in the SDL library, which only the program links: null when there is no display.
std::unique_ptr<Backend> CreateSdlBackend(int scale);

// Shows what changed on the screen now (called before waiting, and now and then during long
// operations so progress is visible).
void PresentScreen();

}  // namespace sys
