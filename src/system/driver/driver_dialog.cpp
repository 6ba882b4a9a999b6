// The script driver's commands for dialogs and message boxes: dialog, set, press, scroll, box.
// Each operates the controls as a person would, by queueing mouse and key input.
#include <strings.h>
#include <cctype>
#include <string>
#include <vector>

#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dialogquery.h"
#include "system/driver/driver.h"
#include "system/driver/driver_internal.h"
#include "system/gdi/rect.h"
#include "system/window/focus.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/window.h"

namespace sys {
namespace {

// Turns script commands for dialogs and message boxes into queued mouse and key records, or into
// printed lines that describe the topmost dialog. A handler finds its target and checks its
// arguments before it queues anything, so a command that fails leaves no half-made input behind;
// an empty return text means success. The records have not arrived when a handler returns:
// DriverIdle delivers them later, one per idle point, in the order queued. Positions are screen
// coordinates, worked out from where the windows stand while the command runs.
void QueueMouse(InputEvent::Kind kind, POINT p) {
    InputEvent e;
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    e.button = InputEvent::Left;
    DriverQueueInput(e);
}

// The move comes first so that the pointer is already at p when the button goes down; the click
// takes three idle points in all.
void QueueClick(POINT p) {
    QueueMouse(InputEvent::Kind::MouseMove, p);
    QueueMouse(InputEvent::Kind::ButtonDown, p);
    QueueMouse(InputEvent::Kind::ButtonUp, p);
}

// Only the press carries the character; the release passes 0, so one press stands for one typed
// character.
void QueueKeyPress(int vk, std::uint32_t ch) {
    driver::QueueKey(InputEvent::Kind::KeyDown, vk, ch);
    driver::QueueKey(InputEvent::Kind::KeyUp, vk, 0);
}

// The key a typed character comes from: letters and digits their own, blank its own; the
// others carry only the character.
int KeyOfChar(unsigned char c) {
    // Both 'a' and 'A' give key code 65; the case survives only in the character queued beside the
    // code.
    if (std::isalnum(c)) {
        return std::toupper(c);
    }
    return c == ' ' ? VK_SPACE : 0;
}

POINT CentreOnScreen(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Prints left, top, width and height, not the right and bottom edges: a RECT of 10, 20, 110, 45
// becomes "10 20 100 25".
std::string Rect(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
}

// Works by exclusion: a button of any kind other than the two push buttons and the group box
// counts as one with a check state.
bool IsCheckable(HWND c) {
    if (!IsClass(c, "BUTTON")) {
        return false;
    }
    DWORD kind = StyleOf(c) & BS_TYPEMASK;
    return kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX;
}

std::string ControlLine(HWND c) {
    RECT r;
    GetWindowRect(c, &r);
    std::string line = "control " + std::to_string(GetDlgCtrlID(c)) + " " + ClassOf(c) + " " +
                       QuoteText(TextOf(c)) + " " + Rect(r);
    // Compared with BST_UNCHECKED rather than BST_CHECKED, so a box in the indeterminate state is
    // reported as checked too.
    if (IsCheckable(c) && SendMessage(c, BM_GETCHECK, 0, 0) != BST_UNCHECKED) {
        line += " checked";
    }
    if (!IsWindowEnabled(c)) {
        line += " grayed";
    }
    HWND focus = GetFocus();
    // The focus may sit in a window inside the control, so a focused descendant marks the control
    // as well.
    if (focus && (focus == c || IsChild(c, focus))) {
        line += " focus";
    }
    if (IsClass(c, "SCROLLBAR")) {
        int min = 0, max = 0;
        GetScrollRange(c, SB_CTL, &min, &max);
        line += " range=" + std::to_string(min) + ".." + std::to_string(max) +
                " pos=" + std::to_string(GetScrollPos(c, SB_CTL));
    }
    return line;
}

std::string DialogCommand(const std::vector<std::string>&) {
    HWND d = TopmostDialog();
    if (!d) {
        return "no dialog is up";
    }
    RECT r;
    GetWindowRect(d, &r);
    DriverPrint("dialog " + QuoteText(TextOf(d)) + " " + Rect(r));
    for (HWND c : DialogControls(d)) {
        // The list of handles was taken before the first line was printed, so each one is tested
        // again before its window is queried.
        if (IsWindow(c)) {
            DriverPrint(ControlLine(c));
        }
    }
    return "";
}

// The control `id` of the topmost dialog, checked to be of class cls (any when null).
std::string FindControl(const std::string& word, const char* cls, HWND* out) {
    // Checks run from general to specific: number, dialog, control, class. The first that fails
    // decides the message, and callers use *out only when the returned text is empty.
    int id = 0;
    if (std::string error = ParseNumberArg(word, &id); !error.empty()) {
        return error;
    }
    HWND d = TopmostDialog();
    if (!d) {
        return "no dialog is up";
    }
    *out = GetDlgItem(d, id);
    if (!*out) {
        return "the dialog " + QuoteText(TextOf(d)) + " has no control " + word;
    }
    if (cls && !IsClass(*out, cls)) {
        return "control " + word + " is a " + ClassOf(*out) + ", not a " + cls;
    }
    return "";
}

// Clicks the edit, selects its whole text with Home and Shift+End, then types over it.
std::string SetCommand(const std::vector<std::string>& args) {
    // Words after the id are joined with single blanks, so `set 101 New York` types "New York";
    // quotes are needed to keep wider gaps or a word starting with `#`.
    if (args.size() < 2) {
        return "set takes a control id and a text";
    }
    HWND edit = nullptr;
    std::string error = FindControl(args[0], "EDIT", &edit);
    if (!error.empty()) {
        return error;
    }
    // The click gives the edit the focus, which the keys after it rely on. It also puts the caret
    // at an arbitrary place, hence Home before the selection starts.
    QueueClick(CentreOnScreen(edit));
    QueueKeyPress(VK_HOME, 0);
    // Shift is queued as its own press and release around End, so it is held while End arrives and
    // is up again before the text is typed.
    driver::QueueKey(InputEvent::Kind::KeyDown, VK_SHIFT, 0);
    QueueKeyPress(VK_END, 0);
    driver::QueueKey(InputEvent::Kind::KeyUp, VK_SHIFT, 0);
    std::string text = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        text += " " + args[i];
    }
    // With no character to type over the selection, Delete has to remove the old text.
    if (text.empty()) {
        QueueKeyPress(VK_DELETE, 0);
    }
    for (char c : text) {
        // Without the cast, a char above 127 could be negative, which isalnum does not allow and
        // which would widen to a huge character value.
        auto u = static_cast<unsigned char>(c);
        QueueKeyPress(KeyOfChar(u), u);
    }
    return "";
}

std::string PressCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return "press takes a button id";
    }
    HWND button = nullptr;
    std::string error = FindControl(args[0], "BUTTON", &button);
    if (error.empty()) {
        QueueClick(CentreOnScreen(button));
    }
    return error;
}

HWND TopmostMessageBox() {
    // Walks the top-level windows from the top of the z-order down, so with nested message boxes
    // the uppermost visible one is found.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (IsMessageBoxWindow(w) && IsWindowVisible(w)) {
            return w;
        }
    }
    return nullptr;
}

std::string WithoutMnemonic(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '&') {
            out += c;
        }
    }
    return out;
}

std::string BoxCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return "box takes the button to press: box OK or box Cancel";
    }
    HWND box = TopmostMessageBox();
    if (!box) {
        return "no message box is up";
    }
    for (HWND c : DialogControls(box)) {
        // Captions are compared without `&` and without regard to case, so `box yes` presses a
        // button labelled "&Yes".
        if (IsWindow(c) && strcasecmp(WithoutMnemonic(TextOf(c)).c_str(), args[0].c_str()) == 0) {
            QueueClick(CentreOnScreen(c));
            return "";
        }
    }
    return "the message box " + QuoteText(TextOf(box)) + " has no button " + QuoteText(args[0]);
}

// Presses the mouse in a part of the bar and lets it go there.
std::string ClickPart(HWND bar, ScrollPart part, const std::string& action) {
    RECT r;
    // A part can exist and still be empty, for instance a page area when the thumb is against that
    // end; a click at its centre would then hit a neighbouring part.
    if (!GetScrollPartRect(bar, part, &r) || IsRectEmpty(&r)) {
        return "scroll " + action + ": that part of the scroll bar has no room";
    }
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(bar, &p);
    QueueClick(p);
    return "";
}

// Drags the thumb's middle to where position pos puts it, one pixel a step.
std::string DragThumb(HWND bar, const std::vector<std::string>& args) {
    int pos = 0;
    if (args.size() != 3) {
        return "scroll ID thumb POS needs the position as a number";
    }
    if (std::string error = ParseNumberArg(args[2], &pos); !error.empty()) {
        return error;
    }
    RECT thumb;
    POINT to;
    if (!GetScrollPartRect(bar, ScrollPart::Thumb, &thumb) || IsRectEmpty(&thumb) ||
        !GetScrollThumbPoint(bar, pos, &to)) {
        return "scroll thumb: the scroll bar has no thumb";
    }
    POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    // Both points must be in screen coordinates before the walk, since the loop compares them and
    // the queued records use them.
    ClientToScreen(bar, &from);
    ClientToScreen(bar, &to);
    QueueMouse(InputEvent::Kind::MouseMove, from);
    QueueMouse(InputEvent::Kind::ButtonDown, from);
    POINT p = from;
    // Each axis closes in by at most one pixel a step and stops at its target, so the loop ends
    // after the longer distance. From 10,50 to 13,52 it queues 11,51, then 12,52, then 13,52.
    // Equal points queue no moves between press and release.
    while (p.x != to.x || p.y != to.y) {
        p.x += (to.x > p.x) - (to.x < p.x);
        p.y += (to.y > p.y) - (to.y < p.y);
        QueueMouse(InputEvent::Kind::MouseMove, p);
    }
    QueueMouse(InputEvent::Kind::ButtonUp, to);
    return "";
}

struct ScrollAction {
    const char* name;
    ScrollPart part;
};
// The horizontal and vertical names share a part, so either works on either kind of bar: `lineup`
// on a horizontal bar acts as `lineleft`.
constexpr ScrollAction kScrollClicks[] = {
    {"lineleft", ScrollPart::LineUp},    {"lineup", ScrollPart::LineUp},
    {"lineright", ScrollPart::LineDown}, {"linedown", ScrollPart::LineDown},
    {"pageleft", ScrollPart::PageUp},    {"pageup", ScrollPart::PageUp},
    {"pageright", ScrollPart::PageDown}, {"pagedown", ScrollPart::PageDown},
};

std::string ScrollCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        return "scroll takes a scroll-bar id and an action";
    }
    HWND bar = nullptr;
    std::string error = FindControl(args[0], "SCROLLBAR", &bar);
    if (!error.empty()) {
        return error;
    }
    const std::string& action = args[1];
    for (const ScrollAction& a : kScrollClicks) {
        if (action == a.name) {
            return ClickPart(bar, a.part, action);
        }
    }
    if (action == "thumb") {
        return DragThumb(bar, args);
    }
    if (action == "home" || action == "end") {
        // Focus is set directly because a click would land on some part of the bar and could
        // scroll it. This takes effect at once, while the key is delivered at later idle points.
        SetFocus(bar);
        QueueKeyPress(action == "home" ? VK_HOME : VK_END, 0);
        return "";
    }
    return "unknown scroll action " + QuoteText(action) +
           " (lineleft, lineright, pageleft, pageright, thumb POS, home, end)";
}

}  // namespace

// The handlers are local to this source file, so this registration is how the driver reaches them.
// Each receives the words after its command name.
void driver::RegisterDialogCommands() {
    RegisterDriverCommand("dialog", &DialogCommand);
    RegisterDriverCommand("set", &SetCommand);
    RegisterDriverCommand("press", &PressCommand);
    RegisterDriverCommand("scroll", &ScrollCommand);
    RegisterDriverCommand("box", &BoxCommand);
}

}  // namespace sys
