// The system menu of a window, the driver's `menu` and `menustate` commands, and the
// registration of the menu module with the rest of the layer.
#include <string>
#include <vector>

#include "system/core/input.h"
#include "system/core/msgbox.h"
#include "system/driver/driver.h"
#include "system/gdi/rect.h"
#include "system/menu/menuinternal.h"
#include "system/shell/clipboard.h"
#include "system/shell/mdi.h"
#include "system/window/menumsgs.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace sys {

namespace {

// The system menu as it fits hwnd's state: what cannot be done now is grayed.
HMENU BuildSystemMenu(HWND hwnd) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    bool iconic = IsIconic(hwnd), zoomed = IsZoomed(hwnd);
    // Any WS_CHILD window is treated as an MDI child here. It gets the Ctrl+F4 text on Close and
    // the extra Next entry.
    bool mdiChild = (style & WS_CHILD) != 0;
    auto gray = [](bool off) { return off ? UINT(MF_GRAYED) : UINT(MF_ENABLED); };
    HMENU m = CreatePopupMenu();
    // For a maximized window with a thick frame and both boxes, Restore, Minimize and Close stay
    // enabled while Move, Size and Maximize are grayed.
    AppendMenu(m, gray(!iconic && !zoomed), SC_RESTORE, "&Restore");
    AppendMenu(m, gray(zoomed), SC_MOVE, "&Move");
    AppendMenu(m, gray(iconic || zoomed || !(style & WS_THICKFRAME)), SC_SIZE, "&Size");
    AppendMenu(m, gray(iconic || !(style & WS_MINIMIZEBOX)), SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, gray(zoomed || !(style & WS_MAXIMIZEBOX)), SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_ENABLED, SC_CLOSE, mdiChild ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (mdiChild) {
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_ENABLED, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    }
    // The caller owns the returned menu and has to destroy it, as ShowSystemMenu does.
    return m;
}

// The window whose menu the driver works on: the active window if it has a menu, else the
// topmost visible top-level window with one.
HWND MenuWindow() {
    HWND active = GetActiveWindow();
    // The walk starts at the active window itself and climbs through its parents, so an active
    // window without a visible menu of its own still leads to the ancestor that has one.
    for (HWND w = active; w; w = GetParent(w)) {
        if (GetMenu(w) && IsWindowVisible(w)) {
            return w;
        }
    }
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetMenu(w) && IsWindowVisible(w)) {
            return w;
        }
    }
    return nullptr;
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The three events share one point. They are only queued here, so MenuCommand can queue the click
// on an item before the click on its title has been handled.
void QueueClick(POINT p) {
    InputEvent move;
    move.kind = InputEvent::Kind::MouseMove;
    move.x = p.x;
    move.y = p.y;
    DriverQueueInput(move);
    InputEvent e = move;
    e.kind = InputEvent::Kind::ButtonDown;
    DriverQueueInput(e);
    e.kind = InputEvent::Kind::ButtonUp;
    DriverQueueInput(e);
}

// Returns an empty string on success and the error text otherwise. Every check comes before the
// first QueueClick, so a path that is refused leaves no half-opened menu behind.
std::string MenuCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return "menu: expected one argument \"Popup>Item\"";
    }
    HWND w = MenuWindow();
    if (!w) {
        return "menu: no window with a menu";
    }
    std::string path = args[0];
    // "File>Open" splits into "File" and "Open". Without a '>' the whole argument is the title and
    // rest stays empty, so only the title is clicked.
    std::size_t cut = path.find('>');
    HMENU holder = nullptr;
    int titlePos = -1, itemPos = -1;
    if (!FindMenuPath(GetMenu(w), path.substr(0, cut), &holder, &titlePos)) {
        return "menu: no menu \"" + path.substr(0, cut) + "\"";
    }
    RECT title = MenuBarItemRect(w, titlePos);
    if (IsRectEmpty(&title)) {
        return "menu: the menu bar is not shown";
    }
    HMENU sub = GetSubMenu(GetMenu(w), titlePos);
    std::string rest = cut == std::string::npos ? "" : path.substr(cut + 1);
    // Only one level below the menu bar can be reached: a second '>' in rest is refused, as is an
    // item under a title that has no popup.
    if (!rest.empty() && (!sub || rest.find('>') != std::string::npos ||
                          !FindMenuPath(sub, rest, &holder, &itemPos))) {
        return "menu: no menu item \"" + path + "\"";
    }
    QueueClick(Centre(title));
    if (!rest.empty()) {
        // The popup is not open yet, so its place is computed as if it hung from the title's
        // bottom left corner. Item rectangles are relative to the popup: with the popup's top at
        // 20, an item spanning 2 to 18 moves to 22 to 38.
        RECT popup = PopupRectAt(sub, POINT{title.left, title.bottom});
        RECT item = PopupItemRects(sub)[std::size_t(itemPos)];
        OffsetRect(&item, popup.left, popup.top);
        QueueClick(Centre(item));
    }
    return "";
}

// Recurses into popups and lengthens the prefix on the way down, so an entry prints as, for
// example, menu 101 "File>Open" enabled. A popup entry gets no line of its own, only the items
// inside it do.
void PrintStates(HMENU menu, const std::string& prefix) {
    MenuData* data = MenuOf(menu);
    if (!data) {
        return;
    }
    for (const MenuItem& it : data->items) {
        if (it.separator()) {
            continue;
        }
        std::string path = prefix + MenuItemLabel(it.text);
        if (it.popup) {
            PrintStates(it.popup, path + ">");
            continue;
        }
        DriverPrint("menu " + std::to_string(it.id) + " \"" + path + "\" " +
                    (it.inactive() ? "grayed" : "enabled"));
    }
}

std::string MenuStateCommand(const std::vector<std::string>& args) {
    if (!args.empty()) {
        return "menustate: takes no arguments";
    }
    HWND w = MenuWindow();
    if (!w) {
        return "menustate: no window with a menu";
    }
    PrintStates(GetMenu(w), "");
    return "";
}

// Runs during static initialization. The && means menustate is registered only if registering menu
// returned true.
const bool kMenuCommandsRegistered = RegisterDriverCommand("menu", &MenuCommand) &&
                                     RegisterDriverCommand("menustate", &MenuStateCommand);

}  // namespace

void ShowSystemMenu(HWND hwnd, POINT screen) {
    if (!IsWindow(hwnd) || MenuIsTracking()) {
        return;
    }
    // The menu is built anew for each call, so the graying matches the window's state at that
    // moment, and it is destroyed once TrackPopup returns.
    HMENU menu = BuildSystemMenu(hwnd);
    TrackPopup(menu, screen, hwnd, WM_SYSCOMMAND);
    DestroyMenu(menu);
}

void RegisterMenuModule() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the registrations run, so a call made from within one of them returns at once.
    done = true;
    RegisterMenuPopupClass();
    RegisterMdiClasses();
    InstallMenuBarHooks();
}

}  // namespace sys
