// What the control modules share: per-window state, notifying the parent, and the few drawing
// steps every control uses. Private to button.cpp, static.cpp, edit.cpp, scrollbar.cpp,
// listbox.cpp and controls.cpp.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "system/core/wintypes.h"
#include "system/window/nonclient.h"
#include "system/window/wndclass.h"

namespace sys::ctl {

// The state of every window of one control class, made on the first message a window gets
// and dropped at WM_NCDESTROY. Window handles are never reused, so a stale entry cannot be
// mistaken for a new window.
template <class State>
class StateTable {
  public:
    State& of(HWND hwnd) {
        auto& slot = states_[hwnd];
        if (!slot) {
            slot = std::make_unique<State>();
        }
        return *slot;
    }
    void drop(HWND hwnd) { states_.erase(hwnd); }
    // Hands a message to handle(hwnd, state, msg, wParam, lParam); WM_NCDESTROY drops the state.
    template <class Handler>
    LRESULT dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Handler handle) {
        if (msg == WM_NCDESTROY) {
            drop(hwnd);
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
        return handle(hwnd, of(hwnd), msg, wParam, lParam);
    }

  private:
    std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// Sends WM_COMMAND with the control's id and the notification code to its parent.
void Notify(HWND control, WORD code);
// Repaints the whole control at once (no erase: every control paints all of its client area).
void Redraw(HWND control);
DWORD StyleOf(HWND hwnd);
// The window's text.
std::string TextOf(HWND hwnd);
// Sets WS_EX_TRANSPARENT: the window does not hide its siblings below it.
void MarkTransparent(HWND hwnd);

// Fills r with a system colour.
void Fill(HDC dc, const RECT& r, int colorIndex);
// A one-pixel frame of a system colour just inside r.
void Frame(HDC dc, const RECT& r, int colorIndex);
// A raised (or, pushed, sunken) box: a dark frame, then light and shadow edges, face inside.
// Returns the rectangle inside the edges.
RECT DrawBox(HDC dc, const RECT& r, bool pushed);
// The dotted rectangle that marks the focus, just inside r.
void DrawFocusDots(HDC dc, const RECT& r);
// Height of a line of the system font.
int LineHeight(HDC dc);

// The window procedures, registered by RegisterControlClasses.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace sys::ctl
