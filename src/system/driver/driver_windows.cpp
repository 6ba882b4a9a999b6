// The driver's commands that look at windows and the screen: windows, screenshot, snap, pixel
// and cursor; and the search for a window by its caption.
#include <cstdio>

#include "system/backends/backend.h"
#include "system/core/msgbox.h"
#include "system/core/png.h"
#include "system/core/screen.h"
#include "system/driver/driver.h"
#include "system/driver/driver_internal.h"
#include "system/gdi/cursor.h"
#include "system/window/mdimsgs.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/wndclass.h"

namespace sys::driver {

namespace {

// Longest window caption the driver reads.
constexpr int kMaxCaption = 512;

// The zeroed buffer gives an empty string when GetWindowText writes nothing. A caption longer than
// 511 characters is cut, since the last place belongs to the terminator.
std::string TextOf(HWND hwnd) {
    char text[kMaxCaption] = {};
    GetWindowText(hwnd, text, kMaxCaption);
    return text;
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the masked style is compared with the
// whole mask. A control with a plain border has just one of them and must not pass.
bool HasCaptionBar(HWND hwnd) {
    return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION;
}

// The comparison is exact and case counts; a class name is read up to 63 characters.
bool IsClass(HWND hwnd, const char* name) {
    char text[64] = {};
    GetClassName(hwnd, text, int(sizeof text));
    return std::string(text) == name;
}

// The children of parent, topmost first.
std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        out.push_back(h);
    }
    return out;
}

// Searches depth first: the window itself, then each child with its whole subtree, so a descendant
// of an earlier sibling wins over a later sibling. A hidden window ends the search of its subtree.
// Below the top level a caption bar is required, which keeps the text of buttons and labels from
// matching.
HWND FindBelow(HWND hwnd, const std::string& prefix, bool topLevel) {
    if (!IsWindowVisible(hwnd)) {
        return nullptr;
    }
    if (topLevel || HasCaptionBar(hwnd)) {
        std::string text = TextOf(hwnd);
        // The prefix "Note" matches "Notepad" but not "notes", as case counts. An empty prefix
        // matches any caption that is not empty.
        if (!text.empty() && text.compare(0, prefix.size(), prefix) == 0) {
            return hwnd;
        }
    }
    for (HWND child : ChildrenOf(hwnd)) {
        if (HWND found = FindBelow(child, prefix, false)) {
            return found;
        }
    }
    return nullptr;
}

// The line `window "CAPTION" X Y W H client CX CY CW CH` with its state words.
std::string WindowLine(HWND hwnd, bool active) {
    RECT w, c;
    GetWindowRect(hwnd, &w);
    // A client rectangle starts at (0, 0), so its right and bottom already are the size; the
    // window rectangle is in screen coordinates and needs the differences.
    GetClientRect(hwnd, &c);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " %d %d %d %d client %d %d %d %d", w.left, w.top,
                  w.right - w.left, w.bottom - w.top, origin.x, origin.y, c.right, c.bottom);
    std::string line = "window " + QuoteText(TextOf(hwnd)) + numbers;
    line += active ? " active" : "";
    line += IsIconic(hwnd) ? " iconic" : "";
    line += IsZoomed(hwnd) ? " maximized" : "";
    return line;
}

// The active child of an MDI client (WM_MDIGETACTIVE answers with it in the low 32 bits).
HWND ActiveMdiChild(HWND client) {
    auto answer = std::uintptr_t(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
    for (HWND child : ChildrenOf(client)) {
        // Comparing the low halves with the real children recovers a handle of full width, which
        // the answer alone cannot give.
        if ((reinterpret_cast<std::uintptr_t>(child) & 0xFFFFFFFFu) == (answer & 0xFFFFFFFFu)) {
            return child;
        }
    }
    return nullptr;
}

// MDI clients are looked for among the direct children of the frame, so a window without one adds
// no lines.
void PrintMdiChildren(HWND frame) {
    for (HWND client : ChildrenOf(frame)) {
        if (!IsClass(client, "MDICLIENT") || !IsWindowVisible(client)) {
            continue;
        }
        HWND active = ActiveMdiChild(client);
        for (HWND child : ChildrenOf(client)) {
            if (IsWindowVisible(child)) {
                DriverPrint(WindowLine(child, child == active));
            }
        }
    }
}

// The list runs from the topmost window down, each followed by its MDI children. The result is an
// error text, empty for success; the output itself goes through DriverPrint.
std::string WindowsCommand(const std::vector<std::string>&) {
    for (HWND top : ChildrenOf(GetDesktopWindow())) {
        if (IsWindowVisible(top)) {
            DriverPrint(WindowLine(top, top == GetActiveWindow()));
            PrintMdiChildren(top);
        }
    }
    return "";
}

std::string ScreenshotCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return "screenshot takes one file name";
    }
    std::string error;
    RECT all{0, 0, TheScreen().width(), TheScreen().height()};
    return WriteScreenPng(args[0], all, &error) ? "" : error;
}

std::string SnapCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return "snap takes a caption and a file name";
    }
    HWND hwnd = FindCaptionWindow(args[0]);
    if (!hwnd) {
        return "no visible window with a caption beginning " + QuoteText(args[0]);
    }
    RECT c;
    GetClientRect(hwnd, &c);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // With the client origin at (100, 80) and a client size of 300 by 200 the area is 100, 80,
    // 400, 280.
    RECT area{origin.x, origin.y, origin.x + c.right, origin.y + c.bottom};
    std::string error;
    return WriteScreenPng(args[1], area, &error) ? "" : error;
}

std::string PixelCommand(const std::vector<std::string>& args) {
    POINT p;
    if (args.size() < 2) {
        return "pixel takes X Y [in \"CAPTION\"]";
    }
    std::string error = ParseNumberArg(args[0], &p.x);
    if (error.empty()) {
        error = ParseNumberArg(args[1], &p.y);
    }
    if (!error.empty()) {
        return error;
    }
    // Two arguments are a point on the screen. Four, with "in" as the third, are a point in the
    // client area of the named window. Other forms end in the same error as a caption that is not
    // found.
    if (args.size() != 2) {
        HWND hwnd = args.size() == 4 && args[2] == "in" ? FindCaptionWindow(args[3]) : nullptr;
        if (!hwnd) {
            return "no visible window for " + QuoteText(JoinWords(args, 2));
        }
        // With the client origin at (100, 80), the point (5, 6) becomes (105, 86). From here on p
        // is in screen coordinates, also in the message below.
        ClientToScreen(hwnd, &p);
    }
    if (!TheScreen().contains(p.x, p.y)) {
        return "pixel " + std::to_string(p.x) + " " + std::to_string(p.y) + " is off the screen";
    }
    SettleScreen();
    char line[32];
    std::snprintf(line, sizeof line, "pixel #%06X", unsigned(TheScreen().get(p.x, p.y)));
    DriverPrint(line);
    return "";
}

// GetCursor answers with the current cursor even while ShowCursor hides it, so this tells the
// shape and not whether it is visible.
std::string CursorCommand(const std::vector<std::string>&) {
    HCURSOR cursor = GetCursor();
    if (!cursor) {
        DriverPrint("cursor none");
        return "";
    }
    std::string kind = CursorKind(cursor);
    const CursorImage* image = CursorImageOf(cursor);
    if (kind == "custom" && image) {
        char line[80];
        std::snprintf(line, sizeof line, "cursor custom %d %d %d %d", image->width, image->height,
                      image->hotX, image->hotY);
        DriverPrint(line);
        return "";
    }
    DriverPrint("cursor " + kind);
    return "";
}

}  // namespace

// A match inside a higher top-level window is found before the lower ones are tried. Null means
// that no visible window matched.
HWND FindCaptionWindow(const std::string& prefix) {
    for (HWND top : ChildrenOf(GetDesktopWindow())) {
        if (HWND found = FindBelow(top, prefix, true)) {
            return found;
        }
    }
    return nullptr;
}

// The handlers have internal linkage, so other files reach them through these registrations.
void RegisterWindowCommands() {
    RegisterDriverCommand("windows", &WindowsCommand);
    RegisterDriverCommand("screenshot", &ScreenshotCommand);
    RegisterDriverCommand("snap", &SnapCommand);
    RegisterDriverCommand("pixel", &PixelCommand);
    RegisterDriverCommand("cursor", &CursorCommand);
}

}  // namespace sys::driver
