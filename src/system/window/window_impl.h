// The window manager's private model: the window records, the class table and the helpers
// that the window, message, paint, non-client and input files share. Only window*.cpp,
// message.cpp, paint.cpp, nonclient.cpp and winput.cpp include this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "system/core/region.h"
#include "system/core/wintypes.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/nonclient.h"
#include "system/window/wndclass.h"

namespace sys::win {

// Geometry of the non-client area, in pixels.
constexpr int kCaptionHeight = 20;
// Room kept clear between a caption's text and the boxes (or frame) on either side of it.
constexpr int kCaptionTextMargin = 3;
constexpr int kThickFrame = 4;
constexpr int kDialogFrame = 4;
constexpr int kBorder = 1;
constexpr int kScrollBarSize = 17;
constexpr int kMenuHeight = 20;
// A minimised window is an icon slot: the icon with its title below.
constexpr int kIconSlotWidth = 76;
constexpr int kIconSlotHeight = 56;
// Double clicks: the second press within this time and distance of the first.
constexpr unsigned kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;
// Lines scrolled by one notch of the mouse wheel.
constexpr int kWheelScrollLines = 3;
// Smallest size a window can be dragged to with the sizing frame.
constexpr int kMinTrackWidth = 60;
constexpr int kMinTrackHeight = 30;
// The colour of the desktop (the screen where no window is), 0x00RRGGBB.
constexpr std::uint32_t kDesktopColor = 0x00008080;
// Window handles start here and only grow, so no value is handed out twice.
constexpr std::uintptr_t kFirstHandle = 0x100;

struct ClassRec {
    std::string name;  // as registered
    ATOM atom = 0;
    WNDCLASS wc;
};

struct ScrollState {
    int min = 0;
    int max = 100;
    int pos = 0;
    bool hidden = false;  // ShowScrollBar(FALSE)
};

enum class Shape { Normal, Iconic, Maximized };

struct Window {
    HWND hwnd = nullptr;
    Window* parent = nullptr;       // the desktop for a top-level window
    Window* owner = nullptr;        // the window a top-level one was made for
    std::vector<Window*> children;  // topmost first
    const ClassRec* cls = nullptr;  // null for the desktop
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // relative to the parent's client origin
    // The visible regions (client area, whole window) as of a layout generation; any change of
    // the window tree, a rectangle, a style or the screen makes a new generation.
    struct VisibleCache {
        std::uint64_t layout = 0;  // 0: not computed
        int screenWidth = 0;
        int screenHeight = 0;
        Region region;
    } visible[2];
    std::string text;
    std::intptr_t id = 0;  // control id of a child, menu of a top-level window
    HINSTANCE instance = nullptr;
    std::intptr_t userData = 0;
    std::vector<unsigned char> extra;  // the class's cbWndExtra bytes
    Region update;                     // client coordinates
    bool erase = false;                // the update region wants WM_ERASEBKGND
    bool ncDirty = false;              // the frame wants WM_NCPAINT
    bool ncActive = false;             // caption drawn in the active colours
    bool destroying = false;
    bool followsScreen = false;
    int beginPaints = 0;  // BeginPaint calls, to notice a WM_PAINT nobody validated
    Shape shape = Shape::Normal;
    RECT restoreRect{};  // the normal rectangle while iconic or maximised
    ScrollState scroll[2];
    RECT knownClient{};  // the client rectangle the window was last told of (WM_SIZE)
    // The client rectangle on the screen as last worked out, and the layout it holds for; kept
    // only where no menu bar lies on the way up (a bar's height can change with its items).
    struct ScreenClient {
        std::uint64_t layout = 0;
        RECT rect{};
    };
    mutable ScreenClient screenClient;
    std::vector<std::uint32_t> savedBits;  // CS_SAVEBITS: the screen under the window
    RECT savedRect{};
    bool haveSavedBits = false;
};

// ---- The tree (window.cpp) ----------------------------------------------------------------
Window* Desktop();
Window* Find(HWND hwnd);  // null for 0, a destroyed or an unknown handle
// As Find, but asserts that hwnd is a live window; the caller names itself in what.
Window* Need(HWND hwnd, const char* what);
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);  // the ancestor-or-self whose parent is the desktop
bool IsAncestorOrSelf(const Window* ancestor, const Window* w);
// Pre-order walk from the desktop (parents before children, topmost first); fn may not
// change the tree.
void ForEachWindow(const std::function<void(Window*)>& fn);
// True when w and all its ancestors are visible.
bool IsShown(const Window* w);
void BumpLayout();
// Counts the changes that may give a window something to paint (an update region that grows,
// a frame to repaint). While neither it nor the layout moved, a search that found nothing to
// paint would find nothing again.
void BumpPaint();
std::uint64_t PaintGeneration();

// ---- Geometry (nonclient.cpp) -------------------------------------------------------------
// All rectangles here are in window coordinates (relative to the window's top-left corner)
// unless their name says otherwise; an absent part is an empty rectangle.
int FrameWidth(const Window* w);
int CaptionHeight(const Window* w);
RECT CaptionRect(const Window* w);
RECT SysMenuBox(const Window* w);
RECT MinBox(const Window* w);
RECT MaxBox(const Window* w);
RECT MenuBarRect(const Window* w);
RECT BarRect(const Window* w, int bar);
// A window scroll bar laid out along its length: arrows, track and thumb.
struct BarLayout {
    RECT bar{};
    bool vertical = false;
    int trackStart = 0;  // offsets along the bar from its start
    int trackEnd = 0;
    int thumbStart = 0;
    int thumbSize = 0;
    bool hasThumb = false;
};
BarLayout LayoutBar(const Window* w, int bar);
// Repaints what of the frame shows whether the window is active (its border and caption).
void PaintActivation(Window* w);
// Repaints the part of a scroll bar its thumb left and the part it moved to (before: the
// bar's layout before its position changed).
void PaintThumbMove(Window* w, int bar, const BarLayout& before);
// The SB_ code of the part of a bar under a point in window coordinates: SB_LINEUP,
// SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN or SB_THUMBTRACK (the thumb); SB_ENDSCROLL for none.
int BarPart(const BarLayout& b, POINT windowPoint);
// Sends WM_SIZE and repaints the window when a scroll bar or the menu bar changed its client
// area; otherwise repaints just the frame, if repaintFrame.
void ClientMayHaveChanged(Window* w, bool repaintFrame = true);
void SendSize(Window* w);
// The client rectangle relative to the window's top-left corner.
RECT ClientInWindow(const Window* w);
RECT WindowRectOnScreen(const Window* w);
RECT ClientRectOnScreen(const Window* w);
bool BarVisible(const Window* w, int bar);
int MenuBarHeight(const Window* w);
// Non-client hit test at a screen point (the default WM_NCHITTEST).
int HitTest(const Window* w, POINT screen);

// ---- Placement (window_pos.cpp) -----------------------------------------------------------
// Gives w a new rectangle (parent client coordinates) and sends WM_MOVE / WM_SIZE. With
// redraw, what it uncovers is repainted, a moved window keeps its pixels and a sized one is
// repainted whole; forceSize treats the change as a size change.
void Place(Window* w, const RECT& r, bool redraw, bool forceSize);
// Moves the maximised top-level windows and those that follow the screen to fill it.
void FollowScreen();
// Invalidates (with erase) what of the windows lies in an area of the screen that just
// became uncovered, and repaints the desktop's part of it. skip's subtree is left out.
void Expose(const Region& screenArea, const Window* skip);
// Invalidates the whole of w (frame and client, with erase) and of its visible descendants.
void InvalidateAll(Window* w);
void PaintDesktop(const Region& screenArea);

// ---- Focus and activation (window_focus.cpp) ----------------------------------------------
// Moves focus, activation and capture away from w before it is hidden or destroyed.
void LeaveWindow(Window* w);
void ActivateTopLevel(Window* w, WPARAM how);

// ---- Painting (paint.cpp) -----------------------------------------------------------------
// The part of area (in any coordinates; client is w's client rectangle in the same ones) that
// falls in w's client area, in client coordinates. When area reaches outside the client area,
// the frame wants repainting too and w is marked for WM_NCPAINT.
// Moves the screen pixels that end up in target (screen coordinates) by (dx, dy): each takes
// the value the pixel (x - dx, y - dy) had before any was written; target lies on the screen.
void MoveScreenPixels(const Region& target, int dx, int dy);
Region ClientPartMarkingFrame(Window* w, const Region& area, const RECT& client);
// Adds a client-coordinate region to w's update region and to its children's.
void AddUpdate(Window* w, const Region& client, bool erase);
// The first window (parents first) within filter's subtree that needs WM_PAINT; frames that
// only need WM_NCPAINT are painted on the way.
Window* NextToPaint(Window* filter);
void SendNcPaintIfDirty(Window* w);

// ---- Messages (message.cpp) ---------------------------------------------------------------
// A queued message; input messages carry what their delivery needs.
struct QueuedMsg {
    MSG msg;
    bool input = false;    // made from a raw input record
    int hit = HTNOWHERE;   // mouse: the hit-test code at the point
    bool blocked = false;  // mouse: the window (or its top-level window) is disabled
};
// A waiting retrieval gives up (as if the program were told to quit) after this many waits
// in a row that brought nothing: only a back-end that has no input left does that.
constexpr int kMaxIdleWaits = 10000;
// Key messages carry the character they type above the platform's 32 bits of lParam, so
// TranslateMessage can post WM_CHAR; and a release of Alt says whether Alt was pressed alone.
constexpr int kKeyCharShift = 32;
constexpr std::uint64_t kKeyHasChar = std::uint64_t{1} << 40;
constexpr std::uint64_t kKeyAltAlone = std::uint64_t{1} << 41;
void PostQueued(const QueuedMsg& m);
bool HaveQueued();
void DropMessagesFor(HWND hwnd);
MSG MakeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // time and mouse stamped
DWORD Now();
bool KeyIsDown(int vk);

// ---- Input (winput.cpp) -------------------------------------------------------------------
// Turns one raw input record into queued messages (host records act at once).
void TranslateInput();
// Called as an input message is taken from the queue: activation on a press, WM_SETCURSOR.
// Returns false when the message is swallowed (a click on a disabled window).
bool DeliverInput(QueuedMsg& m);
POINT LastMouse();
// The latest left-button press as translated: how many there were so far, when and where.
struct LeftPress {
    unsigned count = 0;
    DWORD time = 0;
    POINT pos;
};
LeftPress LastLeftPress();
// The non-client mouse tracking that DefWindowProc starts (moving, sizing, scroll bars),
// from a press at a screen point; byKeyboard: started from the system menu, the arrow keys
// move or size and Enter ends.
void StartTracking(Window* w, int hit, POINT screen, bool byKeyboard = false);
void SetKeyDown(int vk, bool down);

// ---- Non-client drawing and the default procedure -----------------------------------------
void PaintFrame(Window* w);
void PaintFrameIfShown(Window* w);

inline HWND ToHandle(std::uintptr_t v) {
    return reinterpret_cast<HWND>(v);
}
inline POINT PointFromLParam(LPARAM l) {
    return POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(l))),
                 static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(l)))};
}
inline LPARAM PointToLParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}
inline int Width(const RECT& r) {
    return r.right - r.left;
}
inline int Height(const RECT& r) {
    return r.bottom - r.top;
}
inline bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace sys::win
