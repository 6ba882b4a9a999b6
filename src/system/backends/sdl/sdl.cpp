// The SDL2 back-end: a resizable host window whose inside is the screen, each screen pixel
// shown as scale x scale host pixels. SDL's events become raw input records; the window
// manager does the rest. This is the only file that includes SDL.
//
// The screen reaches the host through the window's own surface: a present copies only the
// changed rectangle into it and sends only that rectangle to the display, so the frames of a
// busy program (a progress bar growing) cost little more than the pixels that changed. (A
// renderer would send and swap the whole window for every frame.)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "system/backends/backend.h"
#include "system/core/input.h"
#include "system/core/keys.h"
#include "system/driver/driver.h"
#include "system/sysinit.h"

namespace sys {

namespace {

// The screen's pixels are 0x00RRGGBB words, which is SDL's RGB888 (X8R8G8B8) format.
constexpr Uint32 kScreenFormat = SDL_PIXELFORMAT_RGB888;

struct KeyMap {
    SDL_Keycode key;
    int vk;
};

constexpr KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN},   {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_TAB, VK_TAB},         {SDLK_BACKSPACE, VK_BACK},  {SDLK_SPACE, VK_SPACE},
    {SDLK_INSERT, VK_INSERT},   {SDLK_DELETE, VK_DELETE},   {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},         {SDLK_PAGEUP, VK_PRIOR},    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_LEFT, VK_LEFT},       {SDLK_RIGHT, VK_RIGHT},     {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},       {SDLK_LSHIFT, VK_SHIFT},    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL},   {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},       {SDLK_F1, VK_F1},           {SDLK_F2, VK_F2},
    {SDLK_F3, VK_F3},           {SDLK_F4, VK_F4},           {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},           {SDLK_F7, VK_F7},           {SDLK_F8, VK_F8},
    {SDLK_F9, VK_F9},           {SDLK_F10, VK_F10},         {SDLK_F11, VK_F11},
    {SDLK_F12, VK_F12},         {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_KP_PLUS, VK_ADD},     {SDLK_KP_MINUS, VK_SUBTRACT},
};

int VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + int(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + int(key - SDLK_0);
    }
    for (const KeyMap& k : kKeys) {
        if (k.key == key) {
            return k.vk;
        }
    }
    return 0;
}

// The character a key record carries: only what SDL does not send as text input (control
// characters and Ctrl+letter); printable characters arrive as text records of their own.
std::uint32_t ControlChar(const SDL_Keysym& sym) {
    if (sym.mod & KMOD_ALT) {
        return 0;
    }
    if ((sym.mod & KMOD_CTRL) && sym.sym >= SDLK_a && sym.sym <= SDLK_z) {
        return std::uint32_t(sym.sym - SDLK_a + 1);
    }
    switch (sym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_ESCAPE:
            return 27;
        case SDLK_TAB:
            return 9;
        case SDLK_BACKSPACE:
            return 8;
        default:
            return 0;
    }
}

// UTF-8 text input as Latin-1 characters (the program's text is 8-bit); others are dropped.
// With Ctrl or the left Alt held a key is a command, not typing (AltGr still types).
void PostText(const char* utf8) {
    SDL_Keymod mod = SDL_GetModState();
    if ((mod & (KMOD_CTRL | KMOD_LALT)) && !(mod & KMOD_MODE)) {
        return;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    for (std::size_t i = 0; s[i];) {
        std::uint32_t ch = 0;
        if (s[i] < 0x80) {
            ch = s[i++];
        } else if ((s[i] & 0xE0) == 0xC0 && s[i + 1]) {
            ch = ((s[i] & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            i += 2;
        } else {
            ++i;
            continue;
        }
        if (ch >= 0x20 && ch <= 0xFF && ch != 0x7F) {
            InputEvent e;
            e.kind = InputEvent::Kind::Text;
            e.ch = ch;
            PostInput(e);
        }
    }
}

class SdlBackend final : public Backend {
  public:
    SdlBackend(SDL_Window* window, int scale) : window_(window), scale_(scale) {}
    ~SdlBackend() override {
        if (cursor_) {
            SDL_FreeCursor(cursor_);
        }
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    void Present(const Screen& screen, const RECT& changed) override;
    void Poll() override;
    bool Wait(int timeoutMs) override;
    void SetCursor(const CursorImage* image) override;
    void SetTitle(const char* title) override { SDL_SetWindowTitle(window_, title); }

  private:
    SDL_Surface* Target(const Screen& screen, SDL_Rect* area);
    void Translate(const SDL_Event& e);
    void TranslateWindowEvent(const SDL_WindowEvent& e);
    void PostMouse(InputEvent::Kind kind, int x, int y, Uint8 button);
    void PostWheel(const SDL_MouseWheelEvent& w);
    void PollNow();

    SDL_Window* window_;
    SDL_Surface* shownOn_ = nullptr;  // the window surface last presented on
    int shownW_ = 0;                  // the screen size last presented
    int shownH_ = 0;
    int scale_;
    SDL_Cursor* cursor_ = nullptr;
    Uint32 lastPoll_ = 0;  // SDL_GetTicks() of the last look at the host's queue
    CursorImage shownCursor_;
    bool cursorHidden_ = false;
};

// The window's surface, and the screen rectangle to show on it: all of the screen when the
// surface or the screen's size changed since the last present (the margin of a host window
// larger than the screen is then cleared to black).
SDL_Surface* SdlBackend::Target(const Screen& screen, SDL_Rect* area) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        return nullptr;
    }
    if (surface != shownOn_ || shownW_ != screen.width() || shownH_ != screen.height()) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        *area = SDL_Rect{0, 0, screen.width(), screen.height()};
        shownOn_ = surface;
        shownW_ = screen.width();
        shownH_ = screen.height();
    }
    return surface;
}

void SdlBackend::Present(const Screen& screen, const RECT& changed) {
    SDL_Rect area{changed.left, changed.top, changed.right - changed.left,
                  changed.bottom - changed.top};
    SDL_Surface* target = Target(screen, &area);
    if (!target) {
        return;
    }
    // The screen's pixels as a surface of their own, without a copy.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(screen.pixels()), screen.width(), screen.height(), 32,
        int(screen.stride() * sizeof(std::uint32_t)), kScreenFormat);
    if (!source) {
        return;
    }
    SDL_Rect shown{area.x * scale_, area.y * scale_, area.w * scale_, area.h * scale_};
    if (scale_ == 1) {
        SDL_BlitSurface(source, &area, target, &shown);
    } else {
        SDL_BlitScaled(source, &area, target, &shown);
    }
    SDL_FreeSurface(source);
    // Only what fits the window goes to the display.
    SDL_Rect inside{0, 0, target->w, target->h};
    if (SDL_IntersectRect(&shown, &inside, &shown)) {
        SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    }
}

void SdlBackend::PostMouse(InputEvent::Kind kind, int x, int y, Uint8 button) {
    // The mouse stays on the screen, also over the margin of a host window larger than it.
    const Screen& screen = TheScreen();
    InputEvent e;
    e.kind = kind;
    const POINT p = HostToScreen(x, y, scale_, screen.width(), screen.height());
    e.x = p.x;
    e.y = p.y;
    e.button = button == SDL_BUTTON_RIGHT    ? InputEvent::Right
               : button == SDL_BUTTON_MIDDLE ? InputEvent::Middle
                                             : InputEvent::Left;
    PostInput(e);
}

// Vertical notches only; SDL counts them away from the user, as the record does, unless the
// system reverses the wheel.
void SdlBackend::PostWheel(const SDL_MouseWheelEvent& w) {
    int notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    if (notches == 0) {
        return;
    }
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const Screen& screen = TheScreen();
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    const POINT p = HostToScreen(x, y, scale_, screen.width(), screen.height());
    e.x = p.x;
    e.y = p.y;
    e.notches = notches;
    PostInput(e);
}

void SdlBackend::TranslateWindowEvent(const SDL_WindowEvent& w) {
    InputEvent e;
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        e.kind = InputEvent::Kind::HostResize;
        e.w = std::max(w.data1 / scale_, kMinScreenSide);
        e.h = std::max(w.data2 / scale_, kMinScreenSide);
        PostInput(e);
    } else if (w.event == SDL_WINDOWEVENT_EXPOSED) {
        e.kind = InputEvent::Kind::HostExpose;
        PostInput(e);
    } else if (w.event == SDL_WINDOWEVENT_CLOSE) {
        e.kind = InputEvent::Kind::HostClose;
        PostInput(e);
    }
}

void SdlBackend::Translate(const SDL_Event& ev) {
    InputEvent e;
    switch (ev.type) {
        case SDL_MOUSEMOTION:
            PostMouse(InputEvent::Kind::MouseMove, ev.motion.x, ev.motion.y, 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            PostMouse(ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                     : InputEvent::Kind::ButtonUp,
                      ev.button.x, ev.button.y, ev.button.button);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.vk = VirtualKey(ev.key.keysym.sym);
            e.ch = ev.type == SDL_KEYDOWN ? ControlChar(ev.key.keysym) : 0;
            if (e.vk) {
                PostInput(e);
            }
            break;
        case SDL_MOUSEWHEEL:
            PostWheel(ev.wheel);
            break;
        case SDL_TEXTINPUT:
            PostText(ev.text.text);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(ev.window);
            break;
        default:
            break;
    }
}

// A busy program looks at the input once per row of its work, thousands of times a second;
// the host's queue is read at most once a millisecond, which no one can tell from every time.
void SdlBackend::Poll() {
    const Uint32 now = SDL_GetTicks();
    if (now == lastPoll_) {
        return;
    }
    lastPoll_ = now;
    PollNow();
}

void SdlBackend::PollNow() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Translate(e);
    }
}

bool SdlBackend::Wait(int timeoutMs) {
    PollNow();
    if (HaveInput()) {
        return true;
    }
    // A script drives the program here as it does headless; the person's input still counts.
    if (DriverActive()) {
        return DriverIdle() && HaveInput();
    }
    Uint32 start = SDL_GetTicks();
    while (!HaveInput()) {
        int left = timeoutMs < 0 ? -1 : timeoutMs - int(SDL_GetTicks() - start);
        if (timeoutMs >= 0 && left <= 0) {
            return false;
        }
        SDL_Event e;
        if ((left < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, left)) != 0) {
            Translate(e);
        }
    }
    return true;
}

// The four kinds of cursor pixel in host colours (ARGB). Inverting pixels cannot be shown by
// a colour cursor; a fine checker of black and white stays visible on any background.
Uint32 CursorColor(CursorImage::Pixel p, int x, int y) {
    switch (p) {
        case CursorImage::Black:
            return 0xFF000000u;
        case CursorImage::White:
            return 0xFFFFFFFFu;
        case CursorImage::Invert:
            return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        default:
            return 0;
    }
}

SDL_Cursor* MakeCursor(const CursorImage& image, int scale) {
    const CursorImage shown = ScaleCursorImage(image, scale);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, shown.width, shown.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return nullptr;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              std::size_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            // The checker of inverting pixels follows the cursor's own pixels, not the host's.
            row[x] =
                CursorColor(shown.pixels[std::size_t(y) * shown.width + x], x / scale, y / scale);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, shown.hotX, shown.hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

bool SameImage(const CursorImage& a, const CursorImage& b) {
    return a.width == b.width && a.height == b.height && a.hotX == b.hotX && a.hotY == b.hotY &&
           a.pixels == b.pixels;
}

void SdlBackend::SetCursor(const CursorImage* image) {
    if (!image) {
        SDL_ShowCursor(SDL_DISABLE);
        cursorHidden_ = true;
        return;
    }
    if (cursorHidden_) {
        SDL_ShowCursor(SDL_ENABLE);
        cursorHidden_ = false;
    }
    // WM_SETCURSOR sets the cursor on every mouse move: make a host cursor only on a change.
    if (cursor_ && SameImage(*image, shownCursor_)) {
        return;
    }
    if (image->pixels.size() != std::size_t(image->width) * image->height) {
        return;
    }
    SDL_Cursor* made = MakeCursor(*image, scale_);
    if (!made) {
        return;
    }
    SDL_SetCursor(made);
    if (cursor_) {
        SDL_FreeCursor(cursor_);
    }
    cursor_ = made;
    shownCursor_ = *image;
}

// SDL falls back on drivers that show nothing (offscreen, a console's frame buffer) when there
// is no window system; only a display the user can see counts, unless SDL_VIDEODRIVER asks
// for a particular driver.
bool HaveDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(int scale) {
    // Leave SIGINT and SIGTERM to their defaults, so that a signal ends the program as it ends
    // any other; SDL would turn them into a quit event the program does not act on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!HaveDisplay() || SDL_Init(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    int w = HaveScreen() ? TheScreen().width() : kDefaultScreenWidth;
    int h = HaveScreen() ? TheScreen().height() : kDefaultScreenHeight;
    SDL_Window* window = SDL_CreateWindow("Tarvik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          w * scale, h * scale, SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GetWindowSurface(window)) {
        std::fprintf(stderr, "tarvik: cannot open a window: %s\n", SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return nullptr;
    }
    SDL_StartTextInput();
    return std::make_unique<SdlBackend>(window, scale);
}

}  // namespace sys
