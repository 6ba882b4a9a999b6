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

// Under --scale every screen pixel is scale x scale host pixels. The back-end of a real window
// maps the host's pointer and cursor with these two, which tests check without a display.
//
// The screen pixel under a host pixel; a pointer beyond the screen (over the margin of a host
// window larger than it, or outside while a button is held) is on the nearest edge pixel.
POINT HostToScreen(int hostX, int hostY, int scale, int screenWidth, int screenHeight);
// The cursor image as the host shows it: each pixel scale x scale host pixels, the hot spot
// in the middle of the hot pixel's block, so the pointer's point is the hot pixel's centre as
// the user sees it and lies inside the block of the screen pixel the program is told of.
CursorImage ScaleCursorImage(const CursorImage& image, int scale);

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
    // Whether the frames it is handed reach anyone's eyes. One that shows nothing (headless) is
    // handed none, so nothing is settled or taken for a frame that no one sees.
    virtual bool ShowsFrames() const { return true; }
};

// The process's back-end (headless until another is set).
Backend& TheBackend();
void SetBackend(std::unique_ptr<Backend> backend);

std::unique_ptr<Backend> CreateHeadlessBackend();
// Defined in the SDL library, which only the program links: null when there is no display.
std::unique_ptr<Backend> CreateSdlBackend(int scale);

// Longest time, in milliseconds of wall time, that a change to the screen waits before it is
// shown while the program is busy, when the display takes frames quickly. It is also the
// shortest time between two frames shown while busy: 50 frames a second, no faster than a
// display shows them.
constexpr int kBusyFrameMs = 20;
// While busy, at least this many times as much wall time goes to the work as to showing it:
// a display slow to take a frame (a remote or overloaded X server) gets frames further apart
// than kBusyFrameMs, so that a long operation is never much slower for being shown.
constexpr int kBusyWorkPerPresent = 25;
// ... but the frames of a busy program are never further apart than this, so that what the
// user sees (and clicks on) is never long behind what the program does.
constexpr int kBusyFrameMaxMs = 200;

// Shows what changed on the screen now, if anything did (the message queue calls it before the
// program waits for input).
void PresentScreen();
// Shows what changed if the last frame is kBusyFrameMs old or more (or kBusyWorkPerPresent
// times as old as that frame took to show, if that is longer, up to kBusyFrameMaxMs); does
// nothing when nothing changed. Every look at the message queue calls it (PeekMessage, GetMessage,
// the progress dialog's Cancel poll, the menu and dialog loops), so what a busy program draws
// reaches the display while it works.
void PresentIfDue();
// The clock that paces frames, in milliseconds; null gives back the steady wall clock. Tests
// set their own to count frames without depending on how fast the machine is.
using FrameClock = std::uint64_t (*)();
void SetFrameClock(FrameClock clock);

}  // namespace sys
