// The window tree: classes, creation, destruction, relations and per-window data.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "system/core/resource.h"
#include "system/core/screen.h"
#include "system/window/create.h"
#include "system/window/messages.h"
#include "system/window/nonclient.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys::win {

namespace {

// The shared state of the window tree. windows owns the records and slots finds them by number;
// NewWindow adds to both and Discard clears both, so a handle resolves just as long as its record
// exists.
struct Registry {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    // Each handle handed out, by its number from kFirstHandle: the live window or null. Handles
    // are never reused, so one look-up is an index.
    std::vector<Window*> slots;
    // Goes up together with the length of slots: a handle's number less kFirstHandle is its index
    // there.
    std::uintptr_t next = kFirstHandle;
    Window* desktop = nullptr;
    // The two generation counters start at 1 so that the zeros in NextToPaint's unused cache do
    // not match them.
    std::uint64_t layout = 1;
    std::uint64_t paint = 1;
    int cascade = 0;  // how many windows took a default position
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

using ClassTable = std::map<std::string, std::unique_ptr<ClassRec>>;
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

// Class names are stored and looked up in lower case, which makes them case-insensitive. The cast
// to unsigned char is needed because tolower is undefined for negative values.
std::string Lower(const char* s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

const ClassRec* FindClass(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    // An atom travels as a small number in the pointer, so this test must come before Lower reads
    // the name as a string.
    if (IS_INTRESOURCE(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        for (auto& [key, rec] : Classes()) {
            if (rec->atom == atom) {
                return rec.get();
            }
        }
        return nullptr;
    }
    auto it = Classes().find(Lower(name));
    return it == Classes().end() ? nullptr : it->second.get();
}

Window* NewWindow() {
    auto w = std::make_unique<Window>();
    w->hwnd = ToHandle(Reg().next++);
    // Taken before the move below empties w. The pointer stays good when the map grows, because
    // the record itself sits on the heap.
    Window* raw = w.get();
    Reg().slots.push_back(raw);
    Reg().windows.emplace(reinterpret_cast<std::uintptr_t>(raw->hwnd), std::move(w));
    return raw;
}

void Unlink(Window* w) {
    if (w->parent != nullptr) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
        w->parent = nullptr;
    }
}

// A default place for CW_USEDEFAULT: cascading from the parent's top-left, three quarters of
// its client size.
void DefaultPlace(Window* parent, int* x, int* y, int* width, int* height) {
    RECT pc = parent == Desktop() ? WindowRectOnScreen(parent) : ClientInWindow(parent);
    // The step runs 0, 24, 48 up to 168 and then starts over, so the ninth default window lies on
    // the first.
    int step = 24 * (Reg().cascade % 8);
    // A default x replaces y too, whatever the caller gave, and moves the cascade on. The third
    // such window lands at 64, 64.
    if (*x == CW_USEDEFAULT) {
        *x = 16 + step;
        *y = 16 + step;
        ++Reg().cascade;
    } else if (*y == CW_USEDEFAULT) {
        *y = 16 + step;
    }
    // Likewise a default width replaces the height: a parent area of 800 by 600 gives 600 by 450.
    if (*width == CW_USEDEFAULT) {
        *width = Width(pc) * 3 / 4;
        *height = Height(pc) * 3 / 4;
    } else if (*height == CW_USEDEFAULT) {
        *height = Height(pc) * 3 / 4;
    }
}

// Only a WS_CHILD window hangs under the given parent. For other windows that handle names an
// owner, and their place in the tree is directly under the desktop.
Window* ParentFor(DWORD style, HWND parent, Window** owner) {
    *owner = nullptr;
    if (style & WS_CHILD) {
        return Need(parent, "CreateWindow: a WS_CHILD window needs a valid parent");
    }
    if (Window* o = Find(parent); o != nullptr && o != Desktop()) {
        *owner = TopLevelOf(o);
    }
    return Desktop();
}

// Fills in and links a record without sending a message; the caller still has to set its rectangle
// and run the creation messages.
Window* Build(const ClassRec* cls, DWORD exStyle, LPCSTR title, DWORD style, HWND parent,
              HMENU menuOrId, HINSTANCE instance) {
    Window* owner = nullptr;
    Window* p = ParentFor(style, parent, &owner);
    Window* w = NewWindow();
    w->parent = p;
    w->owner = owner;
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // The window starts hidden and in its normal state. ShowInitially applies these three bits
    // later, through ShowWindow, from the style the caller passed.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->text = title != nullptr ? title : "";
    // One argument serves two purposes: a menu handle for a window with a menu, a control's number
    // for a child, which GetDlgItem compares.
    w->id = reinterpret_cast<std::intptr_t>(menuOrId);
    w->instance = instance;
    w->extra.assign(static_cast<std::size_t>(std::max(cls->wc.cbWndExtra, 0)), 0);
    // The front of the list is the top of the z-order, so a new window starts above its siblings.
    p->children.insert(p->children.begin(), w);
    BumpLayout();
    return w;
}

// Removes a window record that never finished being created.
void Discard(Window* w) {
    // Copied because erasing the map entry frees w, and the handle is needed up to that point.
    HWND h = w->hwnd;
    Unlink(w);
    DropMessagesFor(h);
    // The slot is cleared, not removed: removing it would shift the index of every later handle.
    Reg().slots[reinterpret_cast<std::uintptr_t>(h) - kFirstHandle] = nullptr;
    Reg().windows.erase(reinterpret_cast<std::uintptr_t>(h));
    BumpLayout();
}

void SendSizeAndMove(Window* w) {
    RECT c = ClientInWindow(w);
    HWND h = w->hwnd;
    SendSize(w);
    // WM_SIZE runs the window's procedure, which may destroy the window, so the pointer is looked
    // up again before it is used.
    if ((w = Find(h)) == nullptr) {
        return;
    }
    RECT r = w->rect;
    // WM_MOVE carries the client area's corner in the parent's coordinates: a window at 10, 20
    // whose client starts at 4, 23 inside it reports 14, 43.
    POINT origin{r.left + c.left, r.top + c.top};
    SendMessage(h, WM_MOVE, 0, PointToLParam(origin));
}

// style is the caller's original one, since the record's copy lacks these bits. Maximising wins if
// both states are asked for, and without WS_VISIBLE neither is applied.
void ShowInitially(HWND h, DWORD style) {
    if (!(style & WS_VISIBLE)) {
        return;
    }
    if (style & WS_MAXIMIZE) {
        ShowWindow(h, SW_SHOWMAXIMIZED);
    } else if (style & WS_MINIMIZE) {
        ShowWindow(h, SW_SHOWMINIMIZED);
    } else {
        ShowWindow(h, SW_SHOW);
    }
}

void DestroyOwned(Window* w) {
    // Handles are collected first because destroying a window changes the list being walked.
    // DestroyWindow then deals with the windows each of these owns in turn, and refuses a handle
    // that has died meanwhile.
    std::vector<HWND> owned;
    for (Window* t : Desktop()->children) {
        if (t->owner == w) {
            owned.push_back(t->hwnd);
        }
    }
    for (HWND h : owned) {
        DestroyWindow(h);
    }
}

// WM_DESTROY to the window, its children destroyed the same way, then WM_NCDESTROY; the
// record goes last. A procedure may destroy other windows meanwhile, so children are
// followed by handle.
void DestroyTree(Window* w) {
    HWND h = w->hwnd;
    // Set before the first message, so that a handler calling DestroyWindow on this window gets
    // FALSE instead of starting a second destruction.
    w->destroying = true;
    SendMessage(h, WM_DESTROY, 0, 0);
    // Listed after WM_DESTROY, so children that its handler added or removed are taken into
    // account.
    std::vector<HWND> kids;
    for (Window* c : w->children) {
        kids.push_back(c->hwnd);
    }
    for (HWND k : kids) {
        // Skips children that an earlier handler has destroyed and those whose destruction is
        // already under way further up the call stack.
        if (Window* c = Find(k); c != nullptr && !c->destroying) {
            DestroyTree(c);
        }
    }
    SendMessage(h, WM_NCDESTROY, 0, 0);
    Discard(w);
}

}  // namespace

// The root of the tree, made on first use, with neither class nor parent. It must be WS_VISIBLE,
// as IsShown tests the whole chain up to and including it.
Window* Desktop() {
    Registry& r = Reg();
    if (r.desktop == nullptr) {
        r.desktop = NewWindow();
        r.desktop->style = WS_VISIBLE;
    }
    return r.desktop;
}

Window* Find(HWND hwnd) {
    // The subtraction is unsigned: a handle below kFirstHandle wraps to a huge index, so the
    // single comparison below turns away handles that are too low as well as too high.
    const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(hwnd) - kFirstHandle;
    const std::vector<Window*>& slots = Reg().slots;
    return slot < slots.size() ? slots[slot] : nullptr;
}

// For callers that cannot go on without a window. With NDEBUG defined the assert is gone and null
// is returned after the message.
Window* Need(HWND hwnd, const char* what) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        std::fprintf(stderr, "%s (handle %p is not a window)\n", what, static_cast<void*>(hwnd));
        assert(false && "a window call got a handle that is not a live window");
    }
    return w;
}

bool IsTopLevel(const Window* w) {
    return w->parent == Desktop();
}

// The desktop, and a window directly under it, come back unchanged.
Window* TopLevelOf(Window* w) {
    while (w->parent != nullptr && w->parent != Desktop()) {
        w = w->parent;
    }
    return w;
}

bool IsAncestorOrSelf(const Window* ancestor, const Window* w) {
    for (; w != nullptr; w = w->parent) {
        if (w == ancestor) {
            return true;
        }
    }
    return false;
}

namespace {
// Visits a window before its children, over the live lists: fn must not create, destroy or reorder
// windows. EnumChildWindows collects handles through it for that reason.
void Walk(Window* w, const std::function<void(Window*)>& fn) {
    fn(w);
    for (Window* c : w->children) {
        Walk(c, fn);
    }
}
}  // namespace

void ForEachWindow(const std::function<void(Window*)>& fn) {
    Walk(Desktop(), fn);
}

// A window with WS_VISIBLE still counts as not shown while an ancestor is hidden.
bool IsShown(const Window* w) {
    for (; w != nullptr; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) {
            return false;
        }
    }
    return true;
}

// To be called after a change to which windows exist, where they lie or whether they show.
// NextToPaint skips its search while both counters stand still, so a change without a bump can
// leave a paint waiting.
void BumpLayout() {
    ++Reg().layout;
}

void BumpPaint() {
    ++Reg().paint;
}

std::uint64_t PaintGeneration() {
    return Reg().paint;
}

}  // namespace sys::win

using namespace sys::win;

std::uint64_t sys::LayoutGeneration() {
    return Reg().layout;
}

WNDPROC sys::ClassProc(LPCSTR className) {
    const ClassRec* c = FindClass(className);
    return c == nullptr ? nullptr : c->wc.lpfnWndProc;
}

// ---- Classes ------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
    assert(wc != nullptr && wc->lpszClassName != nullptr && wc->lpfnWndProc != nullptr &&
           "RegisterClass: pass a class with a name and a window procedure");
    std::string key = Lower(wc->lpszClassName);
    if (Classes().count(key) != 0) {
        return 0;  // already registered, as the platform answers
    }
    static ATOM nextAtom = 0xC000;
    auto rec = std::make_unique<ClassRec>();
    rec->name = wc->lpszClassName;
    rec->atom = nextAtom++;
    rec->wc = *wc;
    // Points the stored class at the record's own copy of the name, since the caller's buffer may
    // go away. The record is on the heap, so moving its unique_ptr leaves this pointer valid.
    rec->wc.lpszClassName = rec->name.c_str();
    rec->wc.lpszMenuName = nullptr;  // not kept: the caller's string may not live on
    // Read before the record is moved into the table, after which rec is null.
    ATOM atom = rec->atom;
    Classes().emplace(key, std::move(rec));
    return atom;
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE) {
    const ClassRec* c = FindClass(name);
    if (c == nullptr) {
        return FALSE;
    }
    // Windows hold a plain pointer to their class record, so erasing one in use would leave them
    // pointing at freed memory.
    for (auto& [h, w] : Reg().windows) {
        if (w->cls == c) {
            return FALSE;  // still in use
        }
    }
    // The key comes from the record, not from name, because name may have been an atom.
    Classes().erase(Lower(c->name.c_str()));
    return TRUE;
}

// The name in the copy points into the class record, so it is good only until the class is
// unregistered; the menu name is null whatever was registered.
BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* out) {
    const ClassRec* c = FindClass(name);
    if (c == nullptr || out == nullptr) {
        return FALSE;
    }
    *out = c->wc;
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR out, int max) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->cls == nullptr || out == nullptr || max <= 0) {
        return 0;
    }
    // max counts the terminator: a six-letter name with max 4 is cut to three letters, and 3 is
    // returned.
    int n = std::min(static_cast<int>(w->cls->name.size()), max - 1);
    std::memcpy(out, w->cls->name.data(), static_cast<std::size_t>(n));
    out[n] = '\0';
    return n;
}

// ---- Creation and destruction -------------------------------------------------------------

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
    // Comes before the look-up so that the system's own class names are found even by the first
    // window created.
    sys::RegisterSystemClasses();
    const ClassRec* cls = FindClass(className);
    if (cls == nullptr) {
        return nullptr;
    }
    Window* w = Build(cls, exStyle, title, style, parent, menuOrId, instance);
    // Replaces CW_USEDEFAULT in the arguments themselves, so both the rectangle and the
    // CREATESTRUCT below get the resolved numbers.
    DefaultPlace(w->parent, &x, &y, &width, &height);
    if (style & WS_THICKFRAME) {
        // Never smaller than its frame can be dragged to: a window made zero high would
        // show nothing to take hold of.
        width = std::max(width, kMinTrackWidth);
        height = std::max(height, kMinTrackHeight);
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // From here on messages run the window's procedure, which may destroy the window; the code
    // keeps the handle and looks the record up again instead of using w.
    HWND h = w->hwnd;
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = cls->name.c_str();
    cs.dwExStyle = exStyle;
    // A refusal here drops the record without WM_DESTROY or WM_NCDESTROY, unlike a failed
    // WM_CREATE below, which goes through the full destruction.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Window* again = Find(h)) {
            Discard(again);
        }
        return nullptr;
    }
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (Window* again = Find(h)) {
        SendSizeAndMove(again);
        ShowInitially(h, style);
    }
    // The size, move and show messages may also have ended in the window's destruction; the caller
    // then gets null, not a dead handle.
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop() || w->destroying) {
        return FALSE;
    }
    // Owned windows go first, while their owner still exists.
    DestroyOwned(w);
    if (w->style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_HIDE);
    }
    // Hiding sends messages too, and a handler may have destroyed the window or begun to. The
    // request is then met, hence TRUE.
    if ((w = Find(hwnd)) == nullptr || w->destroying) {
        return TRUE;
    }
    LeaveWindow(w);
    DestroyTree(w);
    return TRUE;
}

// ---- Relations ----------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd) {
    // The desktop has a record that Find returns, but it does not count as a window here, so the
    // text functions turn it away as well.
    Window* w = Find(hwnd);
    return w != nullptr && w != Desktop();
}

// Answers with the tree parent for a WS_CHILD window and with the owner for the others, so an
// unowned top-level window gives null and not the desktop.
HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        return nullptr;
    }
    if (w->style & WS_CHILD) {
        return w->parent->hwnd;
    }
    return w->owner != nullptr ? w->owner->hwnd : nullptr;
}

HWND SetParent(HWND child, HWND parent) {
    Window* w = Need(child, "SetParent: the child must be a window");
    Window* p = parent == nullptr ? Desktop() : Need(parent, "SetParent: bad new parent");
    // A cycle in the tree would keep the loops that climb the parents, such as IsShown, from
    // ending.
    assert(!IsAncestorOrSelf(w, p) && "SetParent: a window cannot become its own descendant");
    HWND old = w->parent->hwnd;
    bool shown = IsShown(w);
    // A shown window is hidden in its old place and shown again in the new one. Its rectangle is
    // not converted: the same numbers now count from the new parent's client corner.
    if (shown) {
        ShowWindow(child, SW_HIDE);
    }
    Unlink(w);
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    BumpLayout();
    if (shown) {
        ShowWindow(child, SW_SHOWNA);
    }
    return old == Desktop()->hwnd ? nullptr : old;
}

// Siblings are ordered from the top of the z-order down, so GW_HWNDNEXT gives the one just below
// and GW_HWNDPREV the one just above; past either end the answer is null.
HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front()->hwnd;
    }
    if (relation == GW_OWNER) {
        return w->owner != nullptr ? w->owner->hwnd : nullptr;
    }
    if (w->parent == nullptr) {
        return nullptr;
    }
    const auto& list = w->parent->children;
    auto it = std::find(list.begin(), list.end(), w);
    switch (relation) {
        case GW_HWNDFIRST:
            return list.front()->hwnd;
        case GW_HWNDLAST:
            return list.back()->hwnd;
        case GW_HWNDNEXT:
            return it + 1 == list.end() ? nullptr : (*(it + 1))->hwnd;
        case GW_HWNDPREV:
            return it == list.begin() ? nullptr : (*(it - 1))->hwnd;
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd == nullptr ? Desktop()->hwnd : hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
    return Desktop()->hwnd;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* p = Find(parent);
    Window* w = Find(hwnd);
    if (p == nullptr || w == nullptr || p == w) {
        return FALSE;
    }
    // Climbs only while the link is a WS_CHILD one, so a popup is not a child of its owner, nor
    // are the popup's controls.
    for (; w->style & WS_CHILD; w = w->parent) {
        if (w->parent == p) {
            return TRUE;
        }
    }
    return FALSE;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Find(hwnd);
    return w == nullptr ? 0 : static_cast<int>(w->id);
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* d = Find(dialog);
    if (d == nullptr) {
        return nullptr;
    }
    // Looks at direct children only, from the top of the z-order; if two share a number, the upper
    // one is found.
    for (Window* c : d->children) {
        if (static_cast<int>(c->id) == id) {
            return c->hwnd;
        }
    }
    return nullptr;
}

BOOL EnumChildWindows(HWND parent, BOOL (*fn)(HWND, LPARAM), LPARAM data) {
    Window* p = parent == nullptr ? Desktop() : Find(parent);
    if (p == nullptr || fn == nullptr) {
        return FALSE;
    }
    // Handles of all descendants are gathered before the first call, so fn may create and destroy
    // windows: those gone by their turn are skipped and new ones are not visited.
    std::vector<HWND> all;
    for (Window* c : p->children) {
        Walk(c, [&](Window* x) { all.push_back(x->hwnd); });
    }
    for (HWND h : all) {
        if (IsWindow(h) && !fn(h, data)) {
            return FALSE;
        }
    }
    return TRUE;
}

// ---- Per-window data ----------------------------------------------------------------------

namespace {

std::intptr_t* ExtraSlot(Window* w, int index, [[maybe_unused]] std::size_t bytes) {
    // Offset 4 with 8 bytes needs cbWndExtra of at least 12. A negative index that the callers'
    // switches do not know ends up here and fails the assert.
    assert(index >= 0 && static_cast<std::size_t>(index) + bytes <= w->extra.size() &&
           "Get/SetWindowLong: the offset lies outside the class's cbWndExtra bytes");
    return reinterpret_cast<std::intptr_t*>(w->extra.data() + index);
}

std::intptr_t ReadLong(Window* w, int index, std::size_t bytes) {
    switch (index) {
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->exStyle);
        case GWL_ID:
            return w->id;
        case GWL_USERDATA:
            return w->userData;
        case GWL_WNDPROC:
            return reinterpret_cast<std::intptr_t>(w->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<std::intptr_t>(w->instance);
        case GWL_HWNDPARENT:
            return reinterpret_cast<std::intptr_t>(GetParent(w->hwnd));
        default: {
            std::intptr_t v = 0;
            // Copied bytewise because the offset need not be aligned. A LONG fills only the low
            // part of v, with low bytes first in memory, and the cast below restores its sign, so
            // a stored -1 reads as -1.
            std::memcpy(&v, ExtraSlot(w, index, bytes), bytes);
            return bytes == sizeof(LONG) ? static_cast<LONG>(v) : v;
        }
    }
}

void WriteLong(Window* w, int index, std::intptr_t value, std::size_t bytes) {
    switch (index) {
        case GWL_STYLE:
            // Only the record changes: no message is sent and nothing is invalidated, so setting
            // WS_VISIBLE this way does not do what ShowWindow does.
            w->style = static_cast<DWORD>(value);
            BumpLayout();
            return;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            BumpLayout();  // a transparent window no longer hides its siblings, or does
            return;
        case GWL_ID:
            w->id = value;
            return;
        case GWL_USERDATA:
            w->userData = value;
            return;
        case GWL_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(value);
            return;
        case GWL_HINSTANCE:
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return;
        default:
            std::memcpy(ExtraSlot(w, index, bytes), &value, bytes);
    }
}

}  // namespace

// Pointer-sized entries such as GWL_WNDPROC are cut to a LONG here; GetWindowLongPtr returns them
// whole.
LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    return w == nullptr ? 0 : static_cast<LONG>(ReadLong(w, index, sizeof(LONG)));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // Read before the write. A result of 0 can mean an old value of 0 as well as a bad handle.
    auto old = static_cast<LONG>(ReadLong(w, index, sizeof(LONG)));
    WriteLong(w, index, value, sizeof(LONG));
    return old;
}

std::intptr_t GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    return w == nullptr ? 0 : ReadLong(w, index, sizeof(std::intptr_t));
}

std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    std::intptr_t old = ReadLong(w, index, sizeof(std::intptr_t));
    WriteLong(w, index, value, sizeof(std::intptr_t));
    return old;
}

// Returns the old procedure so that the new one can pass on what it does not handle itself.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    Window* w = Need(hwnd, "SetWindowProc: subclass a live window");
    assert(proc != nullptr && "SetWindowProc: the new procedure must not be null");
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

WNDPROC GetWindowProc(HWND hwnd) {
    Window* w = Find(hwnd);
    return w == nullptr ? nullptr : w->proc;
}

// ---- Text ---------------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    // Goes through the window's procedure so that a control can react to its new text; a null text
    // is sent as an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""))
               ? TRUE
               : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR out, int max) {
    if (!IsWindow(hwnd) || out == nullptr || max <= 0) {
        return 0;
    }
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out)));
}

namespace sys {

// Reads the record directly, without WM_GETTEXT, so a procedure that answers that message
// differently is not asked. The reference lasts only as long as the window; a bad handle gives a
// shared empty string.
const std::string& WindowText(HWND hwnd) {
    static const std::string none;
    const Window* w = Find(hwnd);
    return w != nullptr ? w->text : none;
}

}  // namespace sys

int GetWindowTextLength(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return 0;
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
