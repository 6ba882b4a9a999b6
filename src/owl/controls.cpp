// Control objects over the system's controls.
#include "owl/controls.h"

#include <algorithm>

#include "system/controls/controls.h"
#include "system/menu/menu.h"
#include "system/shell/mdi.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/window.h"

// Ties C++ objects to controls that a dialog has already made, and turns their methods into system
// calls and messages. TControl::Create looks the window up by id instead of making one, so the
// other methods need a successful Create first. Scroll bar actions arrive through the response
// table, and their handlers all end in SetPosition, directly or through DeltaPos, which keeps the
// thumb within the range.
TControl::TControl(TWindowsObject* parent, int resourceId) : TWindow(parent, nullptr) {
    ForeignWindow = true;
    Attr.Id = resourceId;
}

bool TControl::Create() {
    HWindow = GetDlgItem(ParentHandle(), Attr.Id);
    return HWindow != nullptr;
}

// ---- Static and edit ----------------------------------------------------------------------

TStatic::TStatic(TWindowsObject* parent, int resourceId, WORD textLen)
    : TControl(parent, resourceId), TextLen(textLen) {}

void TStatic::SetText(LPCSTR text) {
    SetWindowText(HWindow, text);
}

int TStatic::GetText(LPSTR buffer, int maxChars) {
    return GetWindowText(HWindow, buffer, maxChars);
}

int TStatic::GetTextLen() {
    return GetWindowTextLength(HWindow);
}

TEdit::TEdit(TWindowsObject* parent, int resourceId, WORD textLen)
    : TStatic(parent, resourceId, textLen) {}

bool TEdit::Create() {
    if (!TStatic::Create()) {
        return false;
    }
    // A TextLen of 0 sends no limit and leaves the control with its own.
    if (TextLen > 0) {
        SendMessage(HWindow, EM_LIMITTEXT, TextLen, 0);
    }
    return true;
}

// ---- Scroll bar ---------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TScrollBar, TControl,
                      owl::Respond<&TScrollBar::SBLineUp>(NF_FIRST + SB_LINEUP),
                      owl::Respond<&TScrollBar::SBLineDown>(NF_FIRST + SB_LINEDOWN),
                      owl::Respond<&TScrollBar::SBPageUp>(NF_FIRST + SB_PAGEUP),
                      owl::Respond<&TScrollBar::SBPageDown>(NF_FIRST + SB_PAGEDOWN),
                      owl::Respond<&TScrollBar::SBThumbPosition>(NF_FIRST + SB_THUMBPOSITION),
                      owl::Respond<&TScrollBar::SBThumbTrack>(NF_FIRST + SB_THUMBTRACK),
                      owl::Respond<&TScrollBar::SBTop>(NF_FIRST + SB_TOP),
                      owl::Respond<&TScrollBar::SBBottom>(NF_FIRST + SB_BOTTOM));

namespace {

int ThumbPosition(const TMessage& msg) {
    // The position travels in a 16-bit word, and the cast restores its sign: 0xFFF6 becomes -10,
    // not 65526.
    return static_cast<short>(msg.LP.Lo);
}

}  // namespace

TScrollBar::TScrollBar(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}

void TScrollBar::SetRange(int low, int high) {
    SetScrollRange(HWindow, SB_CTL, low, high, FALSE);
}

void TScrollBar::GetRange(int& low, int& high) {
    GetScrollRange(HWindow, SB_CTL, &low, &high);
}

void TScrollBar::SetPosition(int pos) {
    int low = 0;
    int high = 0;
    GetRange(low, high);
    // std::clamp requires ordered bounds, which min and max provide even for a reversed range.
    // With a range of 0 to 100, 130 becomes 100 and -5 becomes 0.
    pos = std::clamp(pos, std::min(low, high), std::max(low, high));
    // Skips the redraw when the thumb is already there, as when the final thumb position repeats
    // the last tracked one.
    if (pos != GetPosition()) {
        SetScrollPos(HWindow, SB_CTL, pos, TRUE);
    }
}

int TScrollBar::GetPosition() {
    return GetScrollPos(HWindow, SB_CTL);
}

int TScrollBar::DeltaPos(int delta) {
    SetPosition(GetPosition() + delta);
    // Reads the position back because the move may have been cut short: from 95 in a range of 0 to
    // 100, a delta of 10 returns 100.
    return GetPosition();
}

// A scroll bar control reports the user's action without moving its own thumb, so this handler and
// its siblings must do it.
void TScrollBar::SBLineUp(TMessage&) {
    DeltaPos(-LineMagnitude);
}

void TScrollBar::SBLineDown(TMessage&) {
    DeltaPos(LineMagnitude);
}

void TScrollBar::SBPageUp(TMessage&) {
    DeltaPos(-PageMagnitude);
}

void TScrollBar::SBPageDown(TMessage&) {
    DeltaPos(PageMagnitude);
}

void TScrollBar::SBThumbPosition(TMessage& msg) {
    SetPosition(ThumbPosition(msg));
}

void TScrollBar::SBThumbTrack(TMessage& msg) {
    SetPosition(ThumbPosition(msg));
}

void TScrollBar::SBTop(TMessage&) {
    int low = 0;
    int high = 0;
    // The top is the low end of the current range, which need not be 0.
    GetRange(low, high);
    SetPosition(low);
}

void TScrollBar::SBBottom(TMessage&) {
    int low = 0;
    int high = 0;
    GetRange(low, high);
    SetPosition(high);
}

// ---- Check boxes and radio buttons --------------------------------------------------------

TCheckBox::TCheckBox(TWindowsObject* parent, int resourceId, TGroupBox* group)
    : TControl(parent, resourceId), Group(group) {}

// Toggle compares this state with BF_CHECKED alone, so a grayed box becomes checked.
WORD TCheckBox::GetCheck() {
    return static_cast<WORD>(SendMessage(HWindow, BM_GETCHECK, 0, 0));
}

void TCheckBox::SetCheck(WORD state) {
    SendMessage(HWindow, BM_SETCHECK, state, 0);
}
