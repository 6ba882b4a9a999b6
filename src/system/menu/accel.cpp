// Accelerator tables: keys that send commands without opening a menu.
#include <map>
#include <string>
#include <vector>

#include "system/core/keys.h"
#include "system/core/resource.h"
#include "system/menu/menu.h"
#include "system/menu/menuinternal.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgparams.h"
#include "system/window/send.h"
#include "system/window/window.h"

namespace sys {

namespace {

// Accelerator handles count up from here; a table keeps its handle for the whole run.
constexpr std::uintptr_t kFirstAccelHandle = 0xACC00;

// Names map to handles and handles to entries. The extra step lets a table be registered again
// under its name without changing the handle that callers already hold.
struct AccelStore {
    std::map<std::string, HACCEL> byName;
    std::map<HACCEL, std::vector<ACCEL>> tables;
    std::uintptr_t next = kFirstAccelHandle;
};

// Built on first use, so tables can be registered from static initialisers in other files.
AccelStore& Store() {
    static AccelStore store;
    return store;
}

bool KeyDown(int vk) {
    // The high bit of the key state means held down; the low bit is the toggle state and must not
    // count.
    return (GetKeyState(vk) & 0x8000) != 0;
}

// The modifiers as FSHIFT / FCONTROL / FALT bits, as they are now.
BYTE Modifiers() {
    BYTE m = 0;
    m |= KeyDown(VK_SHIFT) ? FSHIFT : 0;
    m |= KeyDown(VK_CONTROL) ? FCONTROL : 0;
    m |= KeyDown(VK_MENU) ? FALT : 0;
    return m;
}

// A virtual-key entry needs exactly its own modifiers: one with FCONTROL does not match while
// Shift is held too, because FCONTROL differs from FSHIFT | FCONTROL.
bool Matches(const ACCEL& a, const MSG& msg) {
    constexpr BYTE kMods = FSHIFT | FCONTROL | FALT;
    if (a.fVirt & FVIRTKEY) {
        bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        return keyDown && msg.wParam == a.key && (a.fVirt & kMods) == Modifiers();
    }
    bool isChar = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    // Only Alt is compared for character entries, since Shift and Ctrl have already shaped the
    // character itself.
    bool altOk = ((a.fVirt & FALT) != 0) == (msg.message == WM_SYSCHAR || KeyDown(VK_MENU));
    return isChar && msg.wParam == a.key && altOk;
}

// A command whose menu item is grayed or disabled is not sent.
bool CommandInactive(HWND hwnd, UINT cmd) {
    HMENU menu = GetMenu(hwnd);
    MenuItem* item = menu ? FindMenuItem(menu, cmd, MF_BYCOMMAND) : nullptr;
    // A command that is in no menu, or a window without a menu, counts as active.
    return item && item->inactive();
}

}  // namespace

void RegisterAcceleratorTable(const std::string& name, std::vector<ACCEL> entries) {
    AccelStore& s = Store();
    auto it = s.byName.find(name);
    HACCEL h = it != s.byName.end() ? it->second : reinterpret_cast<HACCEL>(s.next++);
    s.byName[name] = h;
    s.tables[h] = std::move(entries);
}

}  // namespace sys

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    std::string key = sys::ResourceKey(name);
    auto& byName = sys::Store().byName;
    auto it = byName.find(key);
    return it == byName.end() ? nullptr : it->second;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    auto& tables = sys::Store().tables;
    auto it = tables.find(table);
    if (!msg || it == tables.end() || !IsWindow(hwnd)) {
        return 0;
    }
    for (const ACCEL& a : it->second) {
        if (!sys::Matches(a, *msg)) {
            continue;
        }
        if (!sys::CommandInactive(hwnd, a.cmd)) {
            SendMessage(hwnd, WM_COMMAND, a.cmd, MAKECMDLPARAM(nullptr, 1));
        }
        // A match uses up the key even when the command is inactive. Leaving at once also matters
        // because a WM_COMMAND handler may register this table again, replacing the vector being
        // walked.
        return 1;
    }
    return 0;
}
