// What the other modules of the system layer take from the window manager beyond window.h:
// visible regions, origins, the layout generation and the menu-bar hooks. Nothing above the
// system layer includes this header.
#pragma once

#include <cstdint>
#include <string>

#include "system/core/region.h"
#include "system/core/wintypes.h"

namespace sys {

// The part of hwnd that is visible on the screen, in screen coordinates: its client area (or
// the whole window, frame included, when wholeWindow is true), clipped by its ancestors' client
// areas, less every window above it (siblings before it in z-order, and its ancestors'
// siblings above them). Empty for a hidden window, and for the client area of a minimised
// one. Children of hwnd are not subtracted unless hwnd has WS_CLIPCHILDREN. Siblings with
// WS_EX_TRANSPARENT take nothing away.
Region VisibleRegion(HWND hwnd, bool wholeWindow);
// Whether hwnd may paint its client now, through GetDC, with the pixels its next WM_PAINT
// would give: it is shown, and nothing waits to paint that could draw over it afterwards (a
// client update or frame repaint of its own, of an ancestor or of an overlapping sibling),
// and no window with saved bits lies over it.
bool CanPaintAtOnce(HWND hwnd);
// The text the default window procedure keeps for hwnd (what WM_GETTEXT gives a window that
// leaves it to DefWindowProc); empty for no window.
const std::string& WindowText(HWND hwnd);
// Draws hwnd's frame in the active colours from its next paint on, for a window shown only to
// be activated straight after (a dialog): its activation then has nothing to repaint.
void PaintFrameAsActive(HWND hwnd);
// A window's border and caption are repainted for a change of activation only once something
// may see or touch those pixels, so that a window deactivated and activated again before then
// (a frame under a progress dialog that is closed and followed by the next) repaints nothing;
// so are the paints put off by OwePaint. Whoever draws on or reads the screen within area
// (screen coordinates) settles it first; null settles every window. The result on the screen
// is what painting at once would have left there.
bool RepaintsOwed();
void SettleOwedRepaints(const RECT* area);
// Changes whenever a repaint comes to be owed or stops being owed: an area settled at one
// version and layout generation needs no settling again while both stay.
std::uint64_t OwedRepaintsVersion();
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
    // Whether hwnd has a menu, and so a bar whose height its items decide.
    bool (*hasBar)(HWND hwnd) = nullptr;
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

}  // namespace sys
