// Every dialog template's texts fit the controls that show them, at the system font's real
// widths: a label cut at its control's edge ("Shift to cente") is the fault this catches.
#include <gtest/gtest.h>

#include <string>

#include "support/headless.h"
#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/resource.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dlgtemplate.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/gdi/rect.h"
#include "tarvik/resources.h"

namespace {

// Room a push button's label has inside its frames, bevel and focus dots, per side.
constexpr int kPushLabelInset = 5;

struct TextRoom {
    RECT rect{};         // where the text may go, in pixels
    UINT format = 0;     // how the control draws it
    bool shown = false;  // false: the item shows no text of its own
};

TextRoom ButtonRoom(const DialogItemTemplate& item, RECT r) {
    const DWORD kind = item.style & BS_TYPEMASK;
    TextRoom room{r, DT_SINGLELINE, true};
    if (kind == BS_GROUPBOX) {
        InflateRect(&room.rect, -sys::kGroupTitleIndent, 0);
    } else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        InflateRect(&room.rect, -kPushLabelInset, 0);
    } else {
        room.rect.left += sys::kCheckSize + sys::kCheckGap;
    }
    return room;
}

TextRoom StaticRoom(const DialogItemTemplate& item, RECT r) {
    const DWORD kind = item.style & SS_TYPEMASK;
    if (kind == SS_ICON) {
        return {};
    }
    return {r, kind == SS_SIMPLE ? UINT{DT_SINGLELINE} : UINT{DT_WORDBREAK}, true};
}

TextRoom RoomFor(const DialogItemTemplate& item) {
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(nullptr, &r);
    const std::string cls = item.className ? item.className : "";
    if (!item.text || !*item.text) {
        return {};
    }
    if (cls == "BUTTON") {
        return ButtonRoom(item, r);
    }
    return cls == "STATIC" ? StaticRoom(item, r) : TextRoom{};
}

class DialogLayoutTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tarvik::RegisterResources();
        sys::RegisterDialogClasses();
    }
};

TEST_F(DialogLayoutTest, EveryTemplateTextFitsItsControl) {
    const struct {
        const char* label;
        LPCSTR name;
    } templates[] = {
        {"ABOUT", "ABOUT"},
        {"FILTER1", "FILTER1"},
        {"FILTER2", "FILTER2"},
        {"FILTER1P", "FILTER1P"},
        {"FILTER2P", "FILTER2P"},
        {"RUBBER", "RUBBER"},
        {"PROGRESS", "PROGRESS"},
        {"File Open", MAKEINTRESOURCE(sys::kFileOpenTemplate)},
        {"File Save As", MAKEINTRESOURCE(sys::kFileSaveAsTemplate)},
    };
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const auto& t : templates) {
        const DialogTemplate* d = sys::FindDialogTemplate(t.name);
        ASSERT_NE(d, nullptr) << t.label;
        for (const DialogItemTemplate& item : d->items) {
            const TextRoom room = RoomFor(item);
            if (!room.shown) {
                continue;
            }
            RECT need = room.rect;
            DrawText(dc, item.text, -1, &need, room.format | DT_CALCRECT);
            EXPECT_LE(need.right, room.rect.right) << t.label << ": \"" << item.text << "\"";
            EXPECT_LE(need.bottom, room.rect.bottom) << t.label << ": \"" << item.text << "\"";
        }
    }
    ReleaseDC(nullptr, dc);
}

}  // namespace
