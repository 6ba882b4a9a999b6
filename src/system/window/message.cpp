// The one message queue: posting, sending, retrieving (with the window filter the progress
// dialog's poll needs), translating key downs into characters, dispatching, the keyboard
// state and the clock.
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "system/backends/backend.h"
#include "system/core/input.h"
#include "system/core/screen.h"
#include "system/window/focus.h"
#include "system/window/inputmsgs.h"
#include "system/window/messages.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/send.h"
#include "system/window/window.h"
#include "system/window/window_impl.h"
#include "system/window/winlayer.h"
#include "system/window/wndclass.h"

namespace sys::win {

namespace {

std::deque<QueuedMsg>& Queue() {
    static std::deque<QueuedMsg> queue;
    return queue;
}

// Counts the messages ever put on the queue: a poll that found nothing can tell that nothing
// has come since.
std::uint64_t g_queued = 0;

struct LastMessage {
    DWORD time = 0;
    POINT pt;
};
LastMessage& Last() {
    static LastMessage last;
    return last;
}

std::array<short, 256>& Keys() {
    static std::array<short, 256> keys{};
    return keys;
}

bool InRange(UINT msg, UINT first, UINT last) {
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

bool Matches(const MSG& m, Window* filter, UINT first, UINT last) {
    if (m.hwnd == nullptr) {
        return filter == nullptr && (m.message == WM_QUIT || InRange(m.message, first, last));
    }
    if (!InRange(m.message, first, last)) {
        return false;
    }
    return filter == nullptr || IsAncestorOrSelf(filter, Find(m.hwnd));
}

MSG Stamp(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = Now();
    m.pt = LastMouse();
    return m;
}

void Remember(const MSG& m) {
    Last().time = m.time;
    Last().pt = m.pt;
}

// Takes the first queued message that passes the filter. Input messages do what the platform
// does when they are taken (activation, WM_SETCURSOR) and may be swallowed by it.
bool TakeQueued(MSG* out, Window* filter, UINT first, UINT last, bool remove) {
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        if (!Matches(it->msg, filter, first, last)) {
            ++it;
            continue;
        }
        if (!remove) {
            *out = it->msg;
            return true;
        }
        QueuedMsg e = *it;
        q.erase(it);
        if (e.input && !DeliverInput(e)) {
            it = q.begin();
            continue;
        }
        *out = e.msg;
        Remember(*out);
        return true;
    }
    return false;
}

// Messages posted by other threads, waiting to join the queue.
std::mutex& ThreadPostsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<MSG>& ThreadPosts() {
    static std::vector<MSG> posts;
    return posts;
}
std::atomic<int> expectedThreadPosts{0};
// Set (under the mutex) when a post waits, so that a poll with none costs no lock.
std::atomic<bool> threadPostsWaiting{false};

void TakeThreadPosts() {
    if (!threadPostsWaiting.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<MSG> posts;
    {
        std::lock_guard<std::mutex> lock(ThreadPostsMutex());
        posts.swap(ThreadPosts());
        threadPostsWaiting.store(false, std::memory_order_relaxed);
    }
    for (const MSG& m : posts) {
        PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
    }
}

// How long waiting for input may last: for ever unless another thread is expected to post.
int WaitLimit() {
    return expectedThreadPosts.load() > 0 ? kThreadPostPollMs : -1;
}

// What a poll that found nothing saw: a poll with the same filter finds nothing either while no
// message, input, thread post or paint has come and nothing moved (a progress dialog's poll
// after every row of a long operation).
struct EmptyPoll {
    bool valid = false;
    Window* filter = nullptr;
    UINT first = 0;
    UINT last = 0;
    std::uint64_t queued = 0;
    std::uint64_t paint = 0;
    std::uint64_t layout = 0;
    const std::uint32_t* screen = nullptr;
};

const std::uint32_t* ScreenIdentity() {
    return sys::HaveScreen() ? sys::TheScreen().pixels() : nullptr;
}

bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    Window* fw = nullptr;
    if (filter != nullptr && (fw = Find(filter)) == nullptr) {
        return false;
    }
    // A program that polls is often busy: what it drew since the last frame is shown now and
    // then, not only when it next waits.
    sys::PresentIfDue();
    static EmptyPoll empty;
    if (!wait) {
        sys::TheBackend().Poll();
        if (empty.valid && empty.filter == fw && empty.first == first && empty.last == last &&
            empty.queued == g_queued && !sys::HaveInput() &&
            !threadPostsWaiting.load(std::memory_order_acquire) &&
            empty.paint == PaintGeneration() && empty.layout == sys::LayoutGeneration() &&
            empty.screen == ScreenIdentity()) {
            return false;
        }
        empty.valid = false;
    }
    for (int waits = 0;;) {
        TakeThreadPosts();
        if (TakeQueued(out, fw, first, last, remove)) {
            sys::PaintOwed();  // what the program painted comes before what it handles next
            return true;
        }
        if (sys::HaveInput()) {
            TranslateInput();
            waits = 0;  // only waits that bring nothing at all count towards giving up
            continue;
        }
        sys::TheBackend().Poll();
        if (sys::HaveInput()) {
            continue;
        }
        if (Window* p = InRange(WM_PAINT, first, last) ? NextToPaint(fw) : nullptr) {
            *out = Stamp(p->hwnd, WM_PAINT, 0, 0);
            Remember(*out);
            sys::PaintOwed();
            return true;
        }
        if (!wait) {
            empty = EmptyPoll{true,
                              fw,
                              first,
                              last,
                              g_queued,
                              PaintGeneration(),
                              sys::LayoutGeneration(),
                              ScreenIdentity()};
            return false;
        }
        if (waits++ >= kMaxIdleWaits) {
            return false;
        }
        sys::PresentScreen();
        if (sys::TheBackend().Wait(WaitLimit()) || WaitLimit() > 0) {
            waits = 0;  // a poll for another thread's posts is no idle wait
        }
    }
}

}  // namespace

void PostQueued(const QueuedMsg& m) {
    Queue().push_back(m);
    ++g_queued;
}

void DropMessagesFor(HWND hwnd) {
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        it = it->msg.hwnd == hwnd ? q.erase(it) : it + 1;
    }
}

bool HaveQueued() {
    return !Queue().empty();
}

DWORD Now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

MSG MakeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Stamp(hwnd, msg, wParam, lParam);
}

void SetKeyDown(int vk, bool down) {
    short& k = Keys()[static_cast<std::size_t>(vk & 0xFF)];
    if (down) {
        if (!(k & static_cast<short>(0x8000))) {
            k = static_cast<short>(k ^ 1);
        }
        k = static_cast<short>(k | static_cast<short>(0x8000));
    } else {
        k = static_cast<short>(k & 1);
    }
}

bool KeyIsDown(int vk) {
    return (Keys()[static_cast<std::size_t>(vk & 0xFF)] & static_cast<short>(0x8000)) != 0;
}

}  // namespace sys::win

using namespace sys::win;

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->proc == nullptr) {
        return 0;
    }
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd != nullptr && !IsWindow(hwnd)) {
        return FALSE;
    }
    QueuedMsg q;
    q.msg = Stamp(hwnd, msg, wParam, lParam);
    PostQueued(q);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL GetMessage(MSG* msg, HWND filter, UINT first, UINT last) {
    assert(msg != nullptr && "GetMessage: pass a MSG to fill");
    if (!Retrieve(msg, filter, first, last, true, true)) {
        *msg = Stamp(nullptr, WM_QUIT, 0, 0);
        return FALSE;
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove) {
    assert(msg != nullptr && "PeekMessage: pass a MSG to fill");
    return Retrieve(msg, filter, first, last, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    auto bits = static_cast<std::uint64_t>(msg->lParam);
    if (!(bits & kKeyHasChar)) {
        return FALSE;
    }
    QueuedMsg q;
    UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    WPARAM ch = static_cast<WPARAM>((bits >> kKeyCharShift) & 0xFF);
    q.msg = Stamp(msg->hwnd, charMsg, ch, static_cast<LPARAM>(bits & 0xFFFFFFFFu));
    // The character comes next, before anything already queued behind the key.
    Queue().push_front(q);
    ++g_queued;
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    Window* w = Find(msg->hwnd);
    if (w == nullptr) {
        return 0;
    }
    if (msg->message != WM_PAINT) {
        return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    // A procedure that paints without BeginPaint would get WM_PAINT for ever; what it did
    // not validate is validated here.
    int before = w->beginPaints;
    LRESULT r = SendMessage(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    if ((w = Find(msg->hwnd)) != nullptr && w->beginPaints == before) {
        w->update = sys::Region();
        w->erase = false;
    }
    return r;
}

void PostMessageFromThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(ThreadPostsMutex());
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    ThreadPosts().push_back(m);
    threadPostsWaiting.store(true, std::memory_order_release);
}

void ExpectThreadPosts(int delta) {
    expectedThreadPosts += delta;
}

BOOL WaitMessage() {
    TakeThreadPosts();
    if (HaveQueued() || sys::HaveInput() || NextToPaint(nullptr) != nullptr) {
        return TRUE;
    }
    sys::PresentScreen();
    sys::TheBackend().Wait(WaitLimit());
    return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc == nullptr ? 0 : proc(hwnd, msg, wParam, lParam);
}

DWORD GetMessagePos() {
    return static_cast<DWORD>(
        MAKELONG(static_cast<WORD>(Last().pt.x), static_cast<WORD>(Last().pt.y)));
}

LONG GetMessageTime() {
    return static_cast<LONG>(Last().time);
}

BOOL InSendMessage() {
    return FALSE;  // one thread: a sent message is a plain call
}

DWORD GetTickCount() {
    return Now();
}

short GetKeyState(int vk) {
    return Keys()[static_cast<std::size_t>(vk & 0xFF)];
}

short GetAsyncKeyState(int vk) {
    return Keys()[static_cast<std::size_t>(vk & 0xFF)];
}

void sys::RunUntilIdle() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            QueuedMsg q;
            q.msg = m;
            Queue().push_front(q);
            ++g_queued;
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}
