// What a busy program draws reaches the display: a recording back-end counts the frames shown
// while a transform runs and what they show, presses Cancel on what it was shown, and sees no
// frame at all when nothing changed. Its clock moves one millisecond with every look at the
// host's input, so the counts do not depend on how fast the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "system/backends/backend.h"
#include "system/core/keys.h"
#include "system/core/screen.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "system/window/mdimsgs.h"
#include "system/window/menumsgs.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/window.h"
#include "tarvik/miscfunc.h"
#include "tarvik/pictwin.h"

namespace {

constexpr int kSide = 128;
constexpr int kBarId = 110;  // the progress dialog's bar
constexpr const char* kFftCaption = "FFT/IFFT progress";

std::uint64_t g_now = 0;
std::uint64_t FakeClock() {
    return g_now;
}

HWND TopLevelCaptioned(const std::string& caption) {
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char text[128] = {};
        GetWindowText(h, text, sizeof text);
        if (caption == text && IsWindowVisible(h)) {
            return h;
        }
    }
    return nullptr;
}

// What one frame showed of the transform's progress dialog.
struct Frame {
    std::uint64_t at = 0;
    RECT area{};
    bool dialogShown = false;
    RECT dialog{};
    int barFill = 0;  // pixels of the bar's middle row in the bar's colour, as presented
};

class Recorder final : public sys::Backend {
  public:
    void Present(const sys::Screen& screen, const RECT& changed) override {
        Frame f;
        f.at = g_now;
        g_now += presentCost;
        f.area = changed;
        if (HWND dialog = TopLevelCaptioned(kFftCaption)) {
            f.dialogShown = true;
            GetWindowRect(dialog, &f.dialog);
            f.barFill = BarFill(screen, GetDlgItem(dialog, kBarId));
        }
        frames.push_back(f);
        if (onFrame) {
            onFrame(f);
        }
    }
    // Every look at the host's input takes a millisecond.
    void Poll() override { ++g_now; }
    bool Wait(int timeoutMs) override { return script_->Wait(timeoutMs); }
    void SetCursor(const sys::CursorImage*) override {}
    void SetTitle(const char*) override {}

    std::vector<Frame> frames;
    std::function<void(const Frame&)> onFrame;
    std::uint64_t presentCost = 0;  // milliseconds one frame takes to show

  private:
    static int BarFill(const sys::Screen& screen, HWND bar) {
        RECT r;
        GetWindowRect(bar, &r);
        const std::uint32_t colour = sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION));
        int fill = 0;
        for (int x = r.left; x < r.right; ++x) {
            fill += screen.get(x, (r.top + r.bottom) / 2) == colour;
        }
        return fill;
    }

    // Waiting still runs the script driver, as headless.
    std::unique_ptr<sys::Backend> script_ = sys::CreateHeadlessBackend();
};

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class BusyPresentTest : public TarvikAppTest {
  protected:
    void SetUp() override {
        TarvikAppTest::SetUp();
        g_now = 1000;
        sys::SetFrameClock(&FakeClock);
        auto owned = std::make_unique<Recorder>();
        recorder = owned.get();
        sys::SetBackend(std::move(owned));
        frame = Start();
        ASSERT_NE(frame, nullptr);
        OpenPicture();
        RunOk("wait\n");
        sys::PresentScreen();
        recorder->frames.clear();
    }
    void TearDown() override {
        app.reset();
        sys::SetBackend(sys::CreateHeadlessBackend());
        sys::SetFrameClock(nullptr);
        TarvikAppTest::TearDown();
    }

    void OpenPicture() {
        ASSERT_NE(OpenGreyPicture(frame, "/pics/Busy.bmp", kSide,
                                  [](int i) { return BYTE(i * 5 + i / kSide); }),
                  nullptr);
    }

    std::vector<Frame> FramesWithDialog() const {
        std::vector<Frame> out;
        for (const Frame& f : recorder->frames) {
            if (f.dialogShown) {
                out.push_back(f);
            }
        }
        return out;
    }

    int SpectrumWindows() {
        int n = 0;
        for (const std::string& l : RunOk("windows\n")) {
            n += l.rfind("window \"Complex:", 0) == 0;
        }
        return n;
    }

    TMainWindow* frame = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(BusyPresentTest, ATransformShowsItsGrowingBarWhileItRuns) {
    SendMessage(frame->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
    const std::vector<Frame> shown = FramesWithDialog();
    // A row or column per millisecond: 2 * kSide ms of transform, a frame every kBusyFrameMs.
    ASSERT_GE(shown.size(), std::size_t(2 * kSide / sys::kBusyFrameMs - 1));
    for (std::size_t i = 1; i < recorder->frames.size(); ++i) {
        EXPECT_GE(recorder->frames[i].at - recorder->frames[i - 1].at,
                  std::uint64_t(sys::kBusyFrameMs))
            << "frame " << i << " came too soon after the one before";
    }
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i].barFill, shown[i - 1].barFill) << "frame " << i;
        // After the dialog first appears, only the bar and its figures change.
        EXPECT_TRUE(Inside(shown[i].area, shown[i].dialog)) << "frame " << i;
    }
    EXPECT_GT(shown.back().barFill, shown.front().barFill);
    RunOk("wait\n");
    EXPECT_EQ(SpectrumWindows(), 1);
}

// A display slow to take a frame gets them further apart: the work keeps kBusyWorkPerPresent
// times the time the frames take, up to kBusyFrameMaxMs between frames.
TEST_F(BusyPresentTest, ASlowDisplayGetsFramesFurtherApart) {
    for (std::uint64_t cost : {std::uint64_t(4), std::uint64_t(40)}) {
        SCOPED_TRACE(cost);
        recorder->frames.clear();
        recorder->presentCost = cost;
        SendMessage(frame->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
        const std::uint64_t spacing = std::min<std::uint64_t>(
            std::max<std::uint64_t>(cost * sys::kBusyWorkPerPresent, sys::kBusyFrameMs),
            sys::kBusyFrameMaxMs);
        ASSERT_GE(recorder->frames.size(), 2u);
        for (std::size_t i = 1; i < recorder->frames.size(); ++i) {
            const std::uint64_t gap = recorder->frames[i].at - recorder->frames[i - 1].at;
            EXPECT_GE(gap, cost + spacing) << "frame " << i;
            // A row or column is a few looks at the input: the frame comes soon after it is due.
            EXPECT_LE(gap, cost + spacing + 8) << "frame " << i;
        }
        // The spectrum goes, so the picture is active for the next round.
        const auto made = HWND(SendMessage(frame->ClientWnd->HWindow, WM_MDIGETACTIVE, 0, 0));
        SendMessage(made, WM_SYSCOMMAND, SC_CLOSE, 0);
        RunOk("wait\n");
        ASSERT_EQ(SpectrumWindows(), 0);
    }
}

TEST_F(BusyPresentTest, CancelPressedOnWhatWasShownStopsTheTransform) {
    const std::function<void(HWND)> presses[] = {
        [](HWND dialog) { PostClickOn(GetDlgItem(dialog, IDCANCEL)); },
        [](HWND) {
            sys::InputEvent e;
            e.kind = sys::InputEvent::Kind::KeyDown;
            e.vk = VK_ESCAPE;
            e.ch = 27;
            sys::PostInput(e);
            e.kind = sys::InputEvent::Kind::KeyUp;
            sys::PostInput(e);
        },
    };
    for (const auto& press : presses) {
        recorder->frames.clear();
        bool pressed = false;
        int fillWhenPressed = 0;
        // The user acts on the first frame that shows the bar under way.
        recorder->onFrame = [&](const Frame& f) {
            if (!pressed && f.dialogShown && f.barFill > 0) {
                pressed = true;
                fillWhenPressed = f.barFill;
                press(TopLevelCaptioned(kFftCaption));
            }
        };
        SendMessage(frame->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
        recorder->onFrame = nullptr;
        RunOk("wait\n");
        ASSERT_TRUE(pressed);
        const std::vector<Frame> shown = FramesWithDialog();
        EXPECT_LT(shown.back().barFill, fillWhenPressed + 8) << "the transform went on";
        EXPECT_EQ(TopLevelCaptioned(kFftCaption), nullptr);
        EXPECT_EQ(SpectrumWindows(), 0);
    }
}

// The host window is made smaller half-way through: the operation goes on, and when it ends
// the frame has the new size and the whole new screen is shown.
TEST_F(BusyPresentTest, AResizeDuringAnOperationShowsTheNewSizeWhenItEnds) {
    bool resized = false;
    recorder->onFrame = [&](const Frame& f) {
        if (!resized && f.dialogShown && f.barFill > 0) {
            resized = true;
            sys::InputEvent e;
            e.kind = sys::InputEvent::Kind::HostResize;
            e.w = 600;
            e.h = 400;
            sys::PostInput(e);
        }
    };
    SendMessage(frame->HWindow, WM_COMMAND, CM_TRANSFORMFFT, 0);
    recorder->onFrame = nullptr;
    ASSERT_TRUE(resized);
    RunOk("wait\n");
    EXPECT_EQ(SpectrumWindows(), 1) << "the resize cancelled the transform";
    EXPECT_EQ(sys::TheScreen().width(), 600);
    RECT r;
    GetWindowRect(frame->HWindow, &r);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);
    // The last frame shows every pixel of the new screen, the frame's caption drawn to its edge.
    ASSERT_FALSE(recorder->frames.empty());
    RECT covered{};
    for (const Frame& f : recorder->frames) {
        if (f.at >= recorder->frames.back().at - sys::kBusyFrameMs * 4) {
            UnionRect(&covered, &covered, &f.area);
        }
    }
    EXPECT_EQ(covered.right, 600);
    EXPECT_EQ(covered.bottom, 400);
    EXPECT_EQ(Pixel(600 - 60, GetSystemMetrics(SM_CYFRAME) + 2),
              sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION)));
}

TEST_F(BusyPresentTest, NoFrameWhenNothingChanged) {
    MSG msg;
    for (int i = 0; i < 200; ++i) {
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    sys::RunUntilIdle();
    EXPECT_TRUE(recorder->frames.empty());

    // One changed pixel is one frame of little more than that pixel, once it is due.
    const auto picture = HWND(SendMessage(frame->ClientWnd->HWindow, WM_MDIGETACTIVE, 0, 0));
    HDC dc = GetDC(picture);
    SetPixel(dc, 5, 5, RGB(255, 0, 0));
    ReleaseDC(picture, dc);
    for (int i = 0; i < 200; ++i) {
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    ASSERT_EQ(recorder->frames.size(), 1u);
    const RECT& a = recorder->frames[0].area;
    EXPECT_LE((a.right - a.left) * (a.bottom - a.top), 4);
}

}  // namespace
