// What the modules of the system layer need from one another beyond the public calls.
// Nothing above the system layer includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "system/region.h"
#include "system/wintypes.h"

namespace sys {

// ---- From the window manager (window.cpp and friends) -------------------------------------

// The part of hwnd that is visible on the screen, in screen coordinates: its client area (or
// the whole window, frame included, when wholeWindow is true), clipped by its ancestors' client
// areas, less every window above it (siblings before it in z-order, and its ancestors'
// siblings above them). Empty for a hidden window, and for the client area of a minimised
// one. Children of hwnd are not subtracted unless hwnd has WS_CLIPCHILDREN. Siblings with
// WS_EX_TRANSPARENT take nothing away.
Region VisibleRegion(HWND hwnd, bool wholeWindow);
// Screen position of the client area's origin, and of the window's top-left corner.
POINT ClientOrigin(HWND hwnd);
POINT WindowOrigin(HWND hwnd);
// Marks a top-level window (the MDI frame) as following the screen: it is moved to fill the
// screen now and whenever the screen changes size.
void SetFollowsScreen(HWND hwnd, bool follows = true);
// Changes whenever any window is created, destroyed, moved, sized, shown, hidden or
// reordered, so device contexts can cache their clipping.
std::uint64_t LayoutGeneration();

// The hooks a menu module gives the window manager for a top-level window's menu bar.
// Registered once at start-up (static initialisation of the menu module); all may be null.
struct MenuBarHooks {
    // Height of the menu bar of hwnd laid out in the given width; 0 if it has none.
    int (*barHeight)(HWND hwnd, int width) = nullptr;
    // Draws the bar into dc (a whole-window device context of hwnd) within bar.
    void (*drawBar)(HWND hwnd, HDC dc, const RECT& bar) = nullptr;
    // A left button press on the bar at a screen point: tracks the menu (a modal loop).
    void (*clickBar)(HWND hwnd, POINT screen) = nullptr;
    // Alt, F10 or Alt+letter pressed in hwnd: enters the bar from the keyboard. vk 0 = Alt/F10.
    void (*keyBar)(HWND hwnd, int vk) = nullptr;
    // The system-menu box of any window with WS_SYSMENU was clicked (or Alt+Space pressed):
    // shows its system menu (Restore, Move, Size, Minimize, Maximize, Close) below the box and
    // sends the chosen WM_SYSCOMMAND.
    void (*systemMenu)(HWND hwnd, POINT screen) = nullptr;
};
void SetMenuBarHooks(const MenuBarHooks& hooks);
const MenuBarHooks& GetMenuBarHooks();

// Registers the layer's own window classes (controls, dialogs, message boxes, MDICLIENT, the
// help window). Idempotent; the window manager calls it before the first window is made.
// Defined in sysclasses.cpp, which calls each module's registration function.
void RegisterSystemClasses();

// ---- From the drawing module (gdi.cpp and friends) ----------------------------------------

// A device context drawing onto the screen for hwnd: its client area (client = true; origin at
// the client's top-left) or the whole window (client = false). extraClip, when not null, is a
// region in screen coordinates that further limits drawing (BeginPaint passes the update
// region). hwnd null means the whole screen. Freed with ReleaseDC / EndPaint, or FreeScreenDC.
HDC MakeScreenDC(HWND hwnd, bool client, const Region* extraClip);
void FreeScreenDC(HDC dc);
// Clip region of a device context in screen coordinates (tests and the driver).
Region ScreenDCClip(HDC dc);

// ---- From the script driver (driver.cpp) ------------------------------------------------------

// A command that a module outside the driver core adds, such as `menu` or `box`. args are the
// words after the command name, quotes removed. Returns an empty string on success or an error
// text (the driver then prints `error: TEXT` and ends with status 3). A command that makes
// input queues it with sys::DriverQueueInput (driver.h), so that the program gets it one record
// per idle point, as a person's.
using DriverCommand = std::function<std::string(const std::vector<std::string>& args)>;
// Registers a command; call it from a module's static initialisation:
//   static const bool registered = sys::RegisterDriverCommand("box", &BoxCommand);
bool RegisterDriverCommand(const std::string& name, DriverCommand command);
// Prints one line of driver output (standard output, or the test's capture).
void DriverPrint(const std::string& line);
// True while a script is driving the program (headless): message boxes print their line.
bool DriverActive();

}  // namespace sys
