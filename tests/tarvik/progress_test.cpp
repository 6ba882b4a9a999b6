// The progress dialog and its protocol: drawing only on change, the bar's reach, and every way
// of cancelling, which never closes the dialog under the running operation.
#include "tarvik/tarvikdb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "owl/applicat.h"
#include "support/headless.h"
#include "system/core/keys.h"
#include "system/core/screen.h"
#include "system/dialog/dialog.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/menumsgs.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/send.h"
#include "system/window/show.h"
#include "system/window/window.h"
#include "tarvik/resources.h"

namespace {

class ProgressTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tarvik::RegisterResources();
        char commandLine[] = "";
        app = std::make_unique<TApplication>("Test", nullptr, nullptr, commandLine, SW_SHOWNORMAL);
        owner = new TWindow(nullptr, "Owner");
        ASSERT_TRUE(owner->Create());
        owner->Show(SW_SHOW);
        dialog = TProgressDialog::Make(owner, "Test operation");
        ASSERT_NE(dialog, nullptr);
        sys::RunUntilIdle();
        GetWindowRect(dialog->hBarWnd, &bar);
        POINT o{0, 0};
        ClientToScreen(dialog->hBarWnd, &o);
        barOrigin = o;
    }
    void TearDown() override {
        delete owner;  // deletes the dialog object with it
        app.reset();
        HeadlessTest::TearDown();
    }
    void Send(long percent) {
        SendMessage(dialog->HWindow, PM_PROGRESSPERCENT, 0, LPARAM(percent));
    }
    std::string PercentText() {
        char text[16] = {};
        GetDlgItemText(dialog->HWindow, 101, text, sizeof text);
        return text;
    }
    // The bar's client pixel at (x, middle row).
    std::uint32_t BarPixel(int x) {
        return Pixel(barOrigin.x + x, barOrigin.y + dialog->rcBar.bottom / 2);
    }
    void PostKey(int vk, std::uint32_t ch) {
        sys::InputEvent e;
        e.kind = sys::InputEvent::Kind::KeyDown;
        e.vk = vk;
        e.ch = ch;
        sys::PostInput(e);
        e.kind = sys::InputEvent::Kind::KeyUp;
        sys::PostInput(e);
    }

    std::unique_ptr<TApplication> app;
    TWindow* owner = nullptr;
    TProgressDialog* dialog = nullptr;
    RECT bar{};
    POINT barOrigin{};
};

TEST_F(ProgressTest, CaptionAndText) {
    char caption[64];
    GetWindowText(dialog->HWindow, caption, sizeof caption);
    EXPECT_STREQ(caption, "Test operation");
    SendMessage(dialog->HWindow, PM_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>("Working.."));
    char text[64];
    GetDlgItemText(dialog->HWindow, 100, text, sizeof text);
    EXPECT_STREQ(text, "Working..");
}

TEST_F(ProgressTest, DrawsOnlyWhenTheValueChanges) {
    const std::uint32_t empty = BarPixel(2);
    Send(0);  // equal to the initial value: nothing drawn, no text
    EXPECT_EQ(PercentText(), "");
    EXPECT_EQ(BarPixel(2), empty);
    Send(37);
    EXPECT_EQ(PercentText(), "37%");
    const std::uint32_t filled = BarPixel(2);
    EXPECT_NE(filled, empty);
    // Paint over the bar; the same value again must not draw.
    HDC dc = GetDC(dialog->hBarWnd);
    PatBlt(dc, 0, 0, dialog->rcBar.right, dialog->rcBar.bottom, WHITENESS);
    ReleaseDC(dialog->hBarWnd, dc);
    Send(37);
    EXPECT_EQ(BarPixel(2), 0xFFFFFFu & 0xFFFFFF);
}

// Growing step by step, the bar draws only its new part, yet always shows the one outlined
// rectangle of its value drawn over what was there: also after its window repainted itself over
// it, and when a value comes back smaller.
TEST_F(ProgressTest, BarDrawnInStepsLooksAsDrawnAtOnce) {
    const int w = dialog->rcBar.right;
    const int h = dialog->rcBar.bottom;
    // What the bar's window shows (the percentage lies over part of it).
    auto shown = [&] {
        std::vector<std::uint32_t> px;
        HDC dc = GetDC(dialog->hBarWnd);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                px.push_back(GetPixel(dc, x, y) == CLR_INVALID
                                 ? 0xFF000000u
                                 : Pixel(barOrigin.x + x, barOrigin.y + y));
            }
        }
        ReleaseDC(dialog->hBarWnd, dc);
        return px;
    };
    const std::vector<std::uint32_t> background = shown();
    const std::uint32_t fill = sys::ToScreenColor(GetSysColor(COLOR_ACTIVECAPTION));
    std::vector<std::uint32_t> expected = background;
    auto rectangle = [&](int right) {  // the black outline and the brush inside
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < right; ++x) {
                const bool edge = x == 0 || x == right - 1 || y == 0 || y == h - 1;
                std::uint32_t& px = expected[std::size_t(y) * w + x];
                px = px == 0xFF000000u ? px : edge ? 0u : fill;
            }
        }
    };
    // The bar's window repaints itself over the bar: before the step, at a poll; or within
    // the step, which draws the bar and then lets the window repaint (the bar is then gone
    // until the next change).
    enum Wipe { kNone, kAtPoll, kWithinStep };
    struct Step {
        long value;
        Wipe wipe;
    };
    const Step steps[] = {{1, kNone},    {2, kNone},        {17, kNone}, {18, kNone},
                          {40, kAtPoll}, {41, kNone},       {63, kNone}, {30, kNone},
                          {31, kNone},   {52, kWithinStep}, {58, kNone}, {100, kNone}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        if (step.wipe != kNone) {
            InvalidateRect(dialog->hBarWnd, nullptr, TRUE);
            expected = background;
        }
        if (step.wipe == kAtPoll) {
            dialog->CancelPressed();
        }
        Send(step.value);
        EXPECT_EQ(PercentText(), std::to_string(step.value) + "%");
        if (step.wipe != kWithinStep) {
            rectangle(int(step.value * w / 100));
        }
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(ProgressTest, OneHundredReachesTheRightEdge) {
    const int right = dialog->rcBar.right;
    const std::uint32_t empty = BarPixel(right - 2);
    Send(50);
    EXPECT_EQ(BarPixel(right - 2), empty);
    Send(100);
    EXPECT_EQ(PercentText(), "100%");
    EXPECT_EQ(BarPixel(right - 1), 0u);  // the black outline on the last column
    EXPECT_NE(BarPixel(right - 2), empty);
}

TEST_F(ProgressTest, CancelByClickEnterEscapeAndClose) {
    EXPECT_EQ(dialog->CancelPressed(), 0);
    const std::function<void()> ways[] = {
        [&] { PostClickOn(GetDlgItem(dialog->HWindow, IDCANCEL)); },
        [&] { PostKey(VK_RETURN, 13); },
        [&] { PostKey(VK_ESCAPE, 27); },
        [&] { PostMessage(dialog->HWindow, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    int way = 0;
    for (const auto& cancel : ways) {
        SCOPED_TRACE(way++);
        dialog->bCancel = 0;
        cancel();
        EXPECT_EQ(dialog->CancelPressed(), 1);
        EXPECT_TRUE(IsWindow(dialog->HWindow));  // the operation closes it, nobody else
    }
}

TEST_F(ProgressTest, TheDriversCancelFiresAtItsPercentage) {
    RunOk("cancel \"Test operation\" 40");
    tarvik::DialogProgress progress(dialog);
    long stoppedAt = -1;
    for (long p = 0; p <= 100; p += 10) {
        if (!progress.Step(p)) {
            stoppedAt = p;
            break;
        }
    }
    EXPECT_EQ(stoppedAt, 40);
}

// A percentage shown ahead of its step is on the screen at once; the step with the same value
// then polls Cancel (the driver's trigger included) and shows nothing new.
TEST_F(ProgressTest, AStepShownAheadOnlyPollsWhenItComes) {
    RunOk("cancel \"Test operation\" 40");
    tarvik::DialogProgress progress(dialog);
    long stoppedAt = -1;
    for (long p = 10; p <= 100; p += 10) {
        progress.Show(p);
        EXPECT_EQ(PercentText(), std::to_string(p) + "%");
        EXPECT_EQ(dialog->lProgress, p);
        if (!progress.Step(p)) {
            stoppedAt = p;
            break;
        }
        EXPECT_EQ(PercentText(), std::to_string(p) + "%");
    }
    EXPECT_EQ(stoppedAt, 40);
    EXPECT_EQ(PercentText(), "40%");
}

}  // namespace
