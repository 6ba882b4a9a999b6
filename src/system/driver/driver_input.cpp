// The driver's input commands: key, type, move, down, up, click, drag and wheel. Each queues raw
// input records, which the engine hands over one per idle point.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "system/core/keys.h"
#include "system/core/screen.h"
#include "system/driver/driver.h"
#include "system/driver/driver_internal.h"
#include "system/gdi/gdi.h"
#include "system/window/inputmsgs.h"
#include "system/window/position.h"

namespace sys::driver {

void QueueKey(InputEvent::Kind kind, int vk, std::uint32_t ch) {
    InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.ch = ch;
    DriverQueueInput(e);
}

namespace {

// The most mouse moves one drag makes between its press and its release. A drag no longer
// than this moves pixel by pixel.
constexpr int kMaxDragSteps = 256;

// A button record is preceded by a move when the mouse is elsewhere, as a person's hand would
// move it.
void MoveTo(POINT p) {
    POINT at;
    if (QueuedMousePosition(&at) && at.x == p.x && at.y == p.y) {
        return;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.x = p.x;
    e.y = p.y;
    DriverQueueInput(e);
}

void QueueButton(InputEvent::Kind kind, POINT p, int button) {
    MoveTo(p);
    InputEvent e;
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    e.button = button;
    DriverQueueInput(e);
}

// The points of a mouse command and its options: `right`, `in "CAPTION"`.
struct MouseArgs {
    std::vector<POINT> points;
    int button = InputEvent::Left;
    HWND window = nullptr;
};

std::string ParseOptions(const std::vector<std::string>& args, std::size_t first, MouseArgs* out) {
    for (std::size_t i = first; i < args.size(); ++i) {
        if (args[i] == "right") {
            out->button = InputEvent::Right;
        } else if (args[i] == "in" && i + 1 < args.size()) {
            out->window = FindCaptionWindow(args[++i]);
            if (!out->window) {
                return "no visible window with a caption beginning " + QuoteText(args[i]);
            }
        } else {
            return "unexpected " + QuoteText(args[i]) + " (expected right or in \"CAPTION\")";
        }
    }
    return "";
}

// Reads `count` points (X Y pairs) and the options; client points become screen points.
std::string ParseMouseArgs(const std::vector<std::string>& args, std::size_t count,
                           MouseArgs* out) {
    if (args.size() < 2 * count) {
        return "too few arguments: " + std::to_string(2 * count) + " coordinates expected";
    }
    for (std::size_t i = 0; i < count; ++i) {
        POINT p;
        std::string error = ParseNumberArg(args[2 * i], &p.x);
        if (error.empty()) {
            error = ParseNumberArg(args[2 * i + 1], &p.y);
        }
        if (!error.empty()) {
            return error;
        }
        out->points.push_back(p);
    }
    std::string error = ParseOptions(args, 2 * count, out);
    if (error.empty() && out->window) {
        for (POINT& p : out->points) {
            ClientToScreen(out->window, &p);
        }
    }
    return error;
}

std::string KeyCommand(const std::vector<std::string>& args) {
    KeySpec key;
    if (args.size() != 1) {
        return "key takes one key, e.g. key Ctrl+O";
    }
    if (!ParseKeySpec(args[0], &key)) {
        return "unknown key " + QuoteText(args[0]);
    }
    // Modifiers go down first and come up last, in the opposite order.
    const int mods[] = {key.ctrl ? VK_CONTROL : 0, key.alt ? VK_MENU : 0, key.shift ? VK_SHIFT : 0};
    for (int vk : mods) {
        if (vk) {
            QueueKey(InputEvent::Kind::KeyDown, vk, 0);
        }
    }
    QueueKey(InputEvent::Kind::KeyDown, key.vk, key.ch);
    QueueKey(InputEvent::Kind::KeyUp, key.vk, 0);
    for (int i = 2; i >= 0; --i) {
        if (mods[i]) {
            QueueKey(InputEvent::Kind::KeyUp, mods[i], 0);
        }
    }
    return "";
}

// The key that types a character of `type`: letters and digits their own key, blank, tab and
// new line theirs; other characters come with no key code, only the character.
int KeyOfChar(unsigned char c) {
    if (std::isalnum(c)) {
        return std::toupper(c);
    }
    switch (c) {
        case ' ':
            return VK_SPACE;
        case '\t':
            return VK_TAB;
        case '\n':
            return VK_RETURN;
        default:
            return 0;
    }
}

std::string TypeCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        return "type needs the text to type";
    }
    for (char c : JoinWords(args, 0)) {
        unsigned char u = static_cast<unsigned char>(c);
        std::uint32_t ch = u == '\n' ? 13 : u;
        QueueKey(InputEvent::Kind::KeyDown, KeyOfChar(u), ch);
        QueueKey(InputEvent::Kind::KeyUp, KeyOfChar(u), 0);
    }
    return "";
}

std::string MoveCommand(const std::vector<std::string>& args) {
    MouseArgs m;
    std::string error = ParseMouseArgs(args, 1, &m);
    if (error.empty()) {
        MoveTo(m.points[0]);
    }
    return error;
}

// down, up and click share their form.
template <bool kDown, bool kUp>
std::string ButtonCommand(const std::vector<std::string>& args) {
    MouseArgs m;
    std::string error = ParseMouseArgs(args, 1, &m);
    if (error.empty() && kDown) {
        QueueButton(InputEvent::Kind::ButtonDown, m.points[0], m.button);
    }
    if (error.empty() && kUp) {
        QueueButton(InputEvent::Kind::ButtonUp, m.points[0], m.button);
    }
    return error;
}

// Moves along the straight line from a to b in one-pixel steps (Bresenham's rule: each step
// advances the longer axis by one and the shorter one when the error term says so).
void MoveAlong(POINT a, POINT b) {
    int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    POINT p = a;
    while (p.x != b.x || p.y != b.y) {
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
        MoveTo(p);
    }
}

// Moves from a to b in `steps` equal strides, the last one landing on b exactly.
void MoveInStrides(POINT a, POINT b, int steps) {
    for (int i = 1; i <= steps; ++i) {
        // The coordinates are screen points, so the products stay far inside 64 bits.
        POINT p{a.x + static_cast<int>(std::int64_t(b.x - a.x) * i / steps),
                a.y + static_cast<int>(std::int64_t(b.y - a.y) * i / steps)};
        MoveTo(p);
    }
}

POINT ClampToScreen(POINT p) {
    const Screen& screen = TheScreen();
    return POINT{std::clamp(p.x, 0, std::max(screen.width() - 1, 0)),
                 std::clamp(p.y, 0, std::max(screen.height() - 1, 0))};
}

// A drag stays on the screen, as a hand on a mouse does, and a long one moves in at most
// kMaxDragSteps strides, so that no drag can queue more than a few hundred records.
std::string DragCommand(const std::vector<std::string>& args) {
    MouseArgs m;
    std::string error = ParseMouseArgs(args, 2, &m);
    if (!error.empty()) {
        return error;
    }
    const POINT from = ClampToScreen(m.points[0]);
    const POINT to = ClampToScreen(m.points[1]);
    QueueButton(InputEvent::Kind::ButtonDown, from, m.button);
    const int length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    if (length <= kMaxDragSteps) {
        MoveAlong(from, to);
    } else {
        MoveInStrides(from, to, kMaxDragSteps);
    }
    QueueButton(InputEvent::Kind::ButtonUp, to, m.button);
    return "";
}

// Notches in one wheel record, so that its distance fits a message's 16 bits.
constexpr int kNotchesPerRecord = 32767 / WHEEL_DELTA;

// wheel X Y N [shift] [ctrl] [in "CAPTION"]: N notches at X, Y; a positive N turns the wheel
// towards the user (the view moves down), a negative one away from the user (up); `shift` and
// `ctrl` hold Shift and Ctrl meanwhile.
std::string WheelCommand(const std::vector<std::string>& args) {
    if (args.size() < 3) {
        return "wheel takes X Y N: a position and the notches (negative is up)";
    }
    // At most kMaxScriptNumber notches either way, as for every number a script gives.
    int n = 0;
    if (std::string error = ParseNumberArg(args[2], &n); !error.empty()) {
        return error;
    }
    std::vector<std::string> rest = args;
    rest.erase(rest.begin() + 2);
    // `shift` and `ctrl` are options of their own, not a caption after `in`.
    bool withShift = false;
    bool withCtrl = false;
    for (std::size_t i = 2; i < rest.size();) {
        if (rest[i] == "in") {
            i += 2;
        } else if (rest[i] == "shift" && !withShift) {
            withShift = true;
            rest.erase(rest.begin() + std::ptrdiff_t(i));
        } else if (rest[i] == "ctrl" && !withCtrl) {
            withCtrl = true;
            rest.erase(rest.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    MouseArgs m;
    if (std::string error = ParseMouseArgs(rest, 1, &m); !error.empty()) {
        return error;
    }
    MoveTo(m.points[0]);
    if (withShift) {
        QueueKey(InputEvent::Kind::KeyDown, VK_SHIFT, 0);
    }
    if (withCtrl) {
        QueueKey(InputEvent::Kind::KeyDown, VK_CONTROL, 0);
    }
    for (int left = n; left != 0;) {
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.x = m.points[0].x;
        e.y = m.points[0].y;
        int step = std::clamp(left, -kNotchesPerRecord, kNotchesPerRecord);
        e.notches = -step;  // the record counts notches away from the user
        DriverQueueInput(e);
        left -= step;
    }
    if (withCtrl) {
        QueueKey(InputEvent::Kind::KeyUp, VK_CONTROL, 0);
    }
    if (withShift) {
        QueueKey(InputEvent::Kind::KeyUp, VK_SHIFT, 0);
    }
    return "";
}

}  // namespace

void RegisterInputCommands() {
    RegisterDriverCommand("key", &KeyCommand);
    RegisterDriverCommand("type", &TypeCommand);
    RegisterDriverCommand("move", &MoveCommand);
    RegisterDriverCommand("down", &ButtonCommand<true, false>);
    RegisterDriverCommand("up", &ButtonCommand<false, true>);
    RegisterDriverCommand("click", &ButtonCommand<true, true>);
    RegisterDriverCommand("drag", &DragCommand);
    RegisterDriverCommand("wheel", &WheelCommand);
}

}  // namespace sys::driver
