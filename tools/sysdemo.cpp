// A small window on the system layer alone, to try the back-ends by hand or by script:
//   sysdemo [--headless] [--script FILE] [--screen WxH] [--scale N]
// A left click leaves a red square where it was made, drawn straight on the screen; a right
// click wipes them; typed text is shown in the window; Escape or closing the window ends it.
#include <string>

#include "system/core/keys.h"
#include "system/sysinit.h"
#include "system/system.h"
#include "system/window/metrics.h"

namespace {

constexpr int kMarkSize = 12;
std::string g_typed = "Type here; click to mark, right-click to wipe.";

void Mark(HWND hwnd, LPARAM lParam) {
    int x = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    int y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
    HDC dc = GetDC(hwnd);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{x - kMarkSize / 2, y - kMarkSize / 2, x + kMarkSize / 2, y + kMarkSize / 2};
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(hwnd, dc);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += 8;
    r.top += 8;
    DrawText(dc, g_typed.c_str(), int(g_typed.size()), &r, DT_LEFT | DT_WORDBREAK);
    EndPaint(hwnd, &ps);
}

void Typed(HWND hwnd, WPARAM ch) {
    if (ch == 8 && !g_typed.empty()) {
        g_typed.pop_back();
    } else if (ch >= 32 && ch < 256) {
        g_typed += char(ch);
    } else {
        return;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            Mark(hwnd, lParam);
            return 0;
        case WM_RBUTTONDOWN:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_CHAR:
            Typed(hwnd, wParam);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                DestroyWindow(hwnd);
            }
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    sys::StartSystem(sys::ParseOptions(argc, argv));
    WNDCLASS wc;
    wc.lpfnWndProc = &DemoProc;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "SysDemo";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("SysDemo", "System demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40,
                             420, 300, nullptr, nullptr, nullptr, nullptr);
    SetTitleOfHost("System demo");
    SetFocus(hwnd);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}
