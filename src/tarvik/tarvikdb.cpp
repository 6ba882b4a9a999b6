#include "tarvik/tarvikdb.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "owl/applicat.h"
#include "system/controls/ctlstyles.h"
#include "system/core/bmptypes.h"
#include "system/core/input.h"
#include "system/dialog/dialog.h"
#include "system/driver/driver.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/window/create.h"
#include "system/window/focus.h"
#include "system/window/messages.h"
#include "system/window/metrics.h"
#include "system/window/msgloop.h"
#include "system/window/msgparams.h"
#include "system/window/paint.h"
#include "system/window/position.h"
#include "system/window/scrollbars.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"
#include "tarvik/compwin.h"
#include "tarvik/inverse.h"
#include "tarvik/mainwin.h"
#include "tarvik/resources.h"

namespace {

constexpr int kTextId = 100;
constexpr int kPercentId = 101;
constexpr int kBarId = 110;
constexpr WORD kTextLen = 40;
constexpr WORD kPercentLen = 5;

// The driver's `cancel "CAPTION" PERCENT`: armed once, fired by the first percentage at or
// above PERCENT sent to a progress dialog with that caption.
struct CancelTrigger {
    bool armed = false;
    std::string caption;
    long percent = 0;
};
CancelTrigger& Trigger() {
    static CancelTrigger trigger;
    return trigger;
}

std::string CancelCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return "cancel needs a caption and a percentage";
    }
    int percent = 0;
    if (std::string error = sys::ParseNumberArg(args[1], &percent); !error.empty()) {
        return "cancel: " + error;
    }
    Trigger() = CancelTrigger{true, args[0], percent};
    return {};
}
const bool registered = sys::RegisterDriverCommand("cancel", &CancelCommand);

// Queues a click on the Cancel button as real input, so the operation's next poll sees it.
void ClickCancel(HWND dialog) {
    HWND button = GetDlgItem(dialog, IDCANCEL);
    RECT r{};
    if (button == nullptr || !GetWindowRect(button, &r)) {
        return;
    }
    sys::InputEvent e;
    e.x = (r.left + r.right) / 2;
    e.y = (r.top + r.bottom) / 2;
    e.kind = sys::InputEvent::Kind::MouseMove;
    sys::PostInput(e);
    e.kind = sys::InputEvent::Kind::ButtonDown;
    sys::PostInput(e);
    e.kind = sys::InputEvent::Kind::ButtonUp;
    sys::PostInput(e);
}

// value followed by a percent sign into out (size bytes), as "%ld%%" writes it: to_chars writes
// the digits without printf's format parsing, which every step of an operation would pay.
void FormatPercent(char* out, std::size_t size, long value) {
    if (size >= 2) {
        if (const auto [end, ec] = std::to_chars(out, out + size - 2, value); ec == std::errc()) {
            end[0] = '%';
            end[1] = '\0';
            return;
        }
    }
    std::snprintf(out, size, "%ld%%", value);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + "\"";
}

}  // namespace

DEFINE_RESPONSE_TABLE(TProgressDialog, TDialog,
                      owl::Respond<&TProgressDialog::WMInitDialog>(WM_INITDIALOG),
                      owl::Respond<&TProgressDialog::WMSetText>(PM_PROGRESSTEXT),
                      owl::Respond<&TProgressDialog::WMSetProgress>(PM_PROGRESSPERCENT),
                      owl::Respond<&TProgressDialog::WMCommand>(WM_COMMAND),
                      owl::Respond<&TProgressDialog::WMClose>(WM_CLOSE),
                      owl::Respond<&TProgressDialog::WMDestroy>(WM_DESTROY));

TProgressDialog::TProgressDialog(TWindowsObject* parent, LPCSTR resourceName, LPCSTR caption)
    : TDialog(parent, resourceName) {
    Title = caption;
    new TStatic(this, kTextId, kTextLen);
    new TStatic(this, kPercentId, kPercentLen);
    new TStatic(this, kBarId, 0);
}

TProgressDialog::~TProgressDialog() {
    ReleaseBar();
}

// The bar's context and brush go with the dialog's window: the object itself stays (a child of
// the operation's window) until that window goes.
void TProgressDialog::ReleaseBar() {
    if (hBarDC != nullptr) {
        SelectObject(hBarDC, hOldBrush);
        ReleaseDC(hBarWnd, hBarDC);
        hBarDC = nullptr;
    }
    if (hBarBrush != nullptr) {
        DeleteObject(hBarBrush);
        hBarBrush = nullptr;
    }
}

TProgressDialog* TProgressDialog::Make(TWindowsObject* parent, LPCSTR caption) {
    auto* dialog = new TProgressDialog(parent, "PROGRESS", caption);
    return static_cast<TProgressDialog*>(GetApplication()->MakeWindow(dialog));
}

void TProgressDialog::WMInitDialog(TMessage& msg) {
    TDialog::WMInitDialog(msg);
    hBarWnd = GetDlgItem(HWindow, kBarId);
    hBarDC = GetDC(hBarWnd);
    GetClientRect(hBarWnd, &rcBar);
    hBarBrush = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    hOldBrush = SelectObject(hBarDC, hBarBrush);
    SetROP2(hBarDC, R2_COPYPEN);
}

void TProgressDialog::WMSetText(TMessage& msg) {
    const char* text = reinterpret_cast<const char*>(msg.LParam);
    lastText_ = text != nullptr ? text : "";
    SetDlgItemText(HWindow, kTextId, lastText_.c_str());
}

void TProgressDialog::WMSetProgress(TMessage& msg) {
    const long value = long(msg.LParam);
    CancelTrigger& trigger = Trigger();
    if (trigger.armed && value >= trigger.percent && Title == trigger.caption) {
        trigger.armed = false;
        ClickCancel(HWindow);
    }
    if (value == lProgress) {
        return;
    }
    lProgress = value;
    FormatPercent(szPercent, sizeof szPercent, value);
    const int right = rcBar.left + int(value * (rcBar.right - rcBar.left) / 100);
    // The bar and the percentage over it are drawn once something may see them, so that a
    // percentage followed by the next before then costs nothing on the screen. A bar about to
    // repaint itself (below) is drawn at once, after what is owed, and is then wiped where it
    // repaints: whole again at the next change.
    RECT pending{};
    const bool repaints = GetUpdateRect(hBarWnd, &pending, FALSE) != FALSE;
    barOwed_ = right;
    if (repaints) {
        sys::PaintOwed();
        DrawBar(right);
    } else {
        sys::OwePaint(hBarWnd, [this] { DrawBar(barOwed_); });
    }
    SetDlgItemText(HWindow, kPercentId, szPercent);
    UpdateWindow(hBarWnd);
    if (repaints) {
        barShown_ = kBarWiped;
    }
}

void TProgressDialog::WMCommand(TMessage&) {
    bCancel = 1;
}

void TProgressDialog::WMClose(TMessage&) {
    bCancel = 1;
}

void TProgressDialog::WMDestroy(TMessage& msg) {
    if (sys::DriverActive()) {
        sys::DriverPrint("progress " + Quoted(Title) + " " + Quoted(lastText_) + " " +
                         std::to_string(lProgress));
    }
    ReleaseBar();
    TDialog::WMDestroy(msg);
}

// The bar as one outlined rectangle from rcBar's left edge to right, in the context's own pen
// (black, one pixel) and the bar's brush. Growing, only what differs from the bar already shown
// is drawn: its old right edge becomes inside and the rest is new, as block fills of the same
// pixels (the new part black, as its outline edges are, then its inside in the brush). When the
// bar window has repainted itself (its background wiped the bar) the whole bar is drawn.
void TProgressDialog::DrawBar(int right) {
    RECT pending{};
    if (GetUpdateRect(hBarWnd, &pending, FALSE)) {
        barShown_ = kBarWiped;
    }
    if (right == barShown_) {
        return;
    }
    const int top = rcBar.top, bottom = rcBar.bottom;
    const bool grows = barShown_ != kBarWiped && right > barShown_ && barShown_ - 1 > rcBar.left &&
                       bottom - top > 2;
    if (grows) {
        const int from = barShown_ - 1;
        PatBlt(hBarDC, from, top, right - from, bottom - top, BLACKNESS);
        PatBlt(hBarDC, from, top + 1, right - 1 - from, bottom - top - 2, PATCOPY);
    } else {
        Rectangle(hBarDC, rcBar.left, top, right, bottom);
    }
    barShown_ = right;
}

int TProgressDialog::CancelPressed() {
    MSG msg;
    while (!bCancel && PeekMessage(&msg, HWindow, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT && msg.hwnd == hBarWnd) {
            barShown_ = kBarWiped;
        }
        if (!IsDialogMessage(HWindow, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return bCancel;
}

namespace tarvik {

void DialogProgress::SetText(const char* text) {
    SendMessage(dialog_->HWindow, PM_PROGRESSTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// A percentage the dialog already shows would change nothing there, so it is sent only when a
// cancel trigger waits to see it.
void DialogProgress::Show(long percent) {
    if (percent != dialog_->lProgress || Trigger().armed) {
        SendMessage(dialog_->HWindow, PM_PROGRESSPERCENT, 0, LPARAM(percent));
    }
}

bool DialogProgress::Step(long percent) {
    Show(percent);
    return !dialog_->CancelPressed();
}

}  // namespace tarvik

// ---- The filter dialogs ---------------------------------------------------------------------

const char* const alpTitle[6] = {
    "Lowpass", "Highpass", "Bandpass", "Bandstop", "Butterworth highpass", "Butterworth lowpass"};

namespace {

constexpr WORD kRadiusTextLen = 10;  // at most 9 characters can be typed
constexpr int kOneEdit = 103, kOneBar = 113;
constexpr int kLowerEdit = 101, kUpperEdit = 102, kLowerBar = 111, kUpperBar = 112;
constexpr double kMaxRadiusFactor = 0.7075;  // a little above half the square root of 2

void SetNumber(TStatic* control, long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", value);
    control->SetText(text);
}

int RadiusOf(TEdit* edit) {
    char text[kRadiusTextLen] = {};
    edit->GetText(text, kRadiusTextLen);
    const long r = tarvik::RadiusFromText(text);
    return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : int(r);
}

// Below the spectrum window if the dialog fits there; else where its template put it. The
// test leaves out the caption the dialog is then moved down by, so a dialog that passes it can
// still reach below the screen by up to a caption's height: it is moved up just enough to stay
// whole on the screen.
void PlaceUnder(HWND dialog, HWND window, LONG pictureHeight) {
    RECT w{}, d{};
    GetWindowRect(window, &w);
    GetWindowRect(dialog, &d);
    const int height = d.bottom - d.top;
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenHeight - w.top - pictureHeight - height - 5 > 0) {
        const int top = w.top + pictureHeight + GetSystemMetrics(SM_CYCAPTION) + 5;
        MoveWindow(dialog, w.left, std::min(top, screenHeight - height), d.right - d.left, height,
                   TRUE);
    }
}

std::string CaptionFor(const TComplexWindow* window) {
    const int kind = window->nFilterType - tarvik::kLowpass;
    return std::string(kind >= 0 && kind < 6 ? alpTitle[kind] : "") + " filter";
}

// Thumb tracking and release put the bar at the thumb and show it in the bar's edit.
bool IsThumbCode(WPARAM code) {
    return code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
}

}  // namespace

namespace tarvik {

short MaxRadiusFor(DWORD w) {
    return short(std::ceil(double(w) * kMaxRadiusFactor));
}

long RadiusFromText(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
           *text == '\v') {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        if (value > (LONG_MAX - 9) / 10) {
            value = LONG_MAX;  // saturate: any longer number is at least this large
        } else {
            value = value * 10 + (*text - '0');
        }
    }
    return negative ? -value : value;
}

}  // namespace tarvik

DEFINE_RESPONSE_TABLE(TFilter1, TDialog, owl::Respond<&TFilter1::WMInitDialog>(WM_INITDIALOG),
                      owl::Respond<&TFilter1::WMHScroll>(WM_HSCROLL),
                      owl::Respond<&TFilter1::IDEditFrequency>(ID_FIRST + kOneEdit),
                      owl::Respond<&TFilter1::IDHScrollBar>(ID_FIRST + kOneBar),
                      owl::Respond<&TFilter1::IDLivePreview>(ID_FIRST + IDD_FILTER_LIVEPREVIEW));

TFilter1::TFilter1(TComplexWindow* parent, LPCSTR resourceName)
    : TDialog(parent, resourceName),
      edit_(new TEdit(this, kOneEdit, kRadiusTextLen)),
      bar_(new TScrollBar(this, kOneBar)) {}

TComplexWindow* TFilter1::Window() const {
    return static_cast<TComplexWindow*>(Parent);
}

namespace {

constexpr int kRadiusReadoutId = 731;

// With the status line on, the radius dialogs get one more line under the design's controls:
// each radius as a period and a frequency, and the energy share of the red area.
HWND AddReadoutLine(HWND dialog) {
    if (!bStatusBar) {
        return nullptr;
    }
    RECT outer;
    RECT client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    HDC dc = GetDC(dialog);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(dialog, dc);
    const int lines = 3;
    const int margin = tm.tmAveCharWidth;
    const int height = lines * tm.tmHeight + margin;
    MoveWindow(dialog, outer.left, outer.top, outer.right - outer.left,
               outer.bottom - outer.top + height, TRUE);
    return CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, margin, client.bottom,
                        client.right - 2 * margin, lines * tm.tmHeight, dialog,
                        reinterpret_cast<HMENU>(kRadiusReadoutId), owl::AppInstance(), nullptr);
}

// The check box "Live preview" of a radius dialog is View Live preview: it opens or closes the
// preview at once, and the View item follows it.
void ShowLivePreviewBox(HWND dialog) {
    CheckDlgButton(dialog, IDD_FILTER_LIVEPREVIEW, bLivePreview ? 1 : 0);
}

void TakeLivePreviewBox(HWND dialog, TComplexWindow* w) {
    const bool on = IsDlgButtonChecked(dialog, IDD_FILTER_LIVEPREVIEW) != 0;
    if (auto* frame = dynamic_cast<TMainWindow*>(w->Parent)) {
        frame->SetLivePreview(on);
    }
    w->UpdatePreview();
    // A new preview window activates the frame; the keys belong to the dialog still.
    if (GetActiveWindow() != dialog) {
        SetActiveWindow(dialog);
        SetFocus(GetDlgItem(dialog, IDD_FILTER_LIVEPREVIEW));
    }
}

}  // namespace

// The radius dialogs have the live preview's check box while the status line or the live
// preview is on; with both off they are the design's own.
const char* FilterDialogName(bool twoRadii) {
    const bool band = bStatusBar || bLivePreview;
    if (twoRadii) {
        return band ? "FILTER2P" : "FILTER2";
    }
    return band ? "FILTER1P" : "FILTER1";
}

void TFilter1::IDLivePreview(TMessage&) {
    TakeLivePreviewBox(HWindow, Window());
}

void TFilter2::IDLivePreview(TMessage&) {
    TakeLivePreviewBox(HWindow, Window());
}

void TFilter1::WMInitDialog(TMessage& msg) {
    TComplexWindow* w = Window();
    nMaxRadius = tarvik::MaxRadiusFor(DWORD(w->bmpInfo->bmiHeader.biWidth));
    TDialog::WMInitDialog(msg);
    bar_->SetRange(0, nMaxRadius);
    const short initial = short(nMaxRadius / 2);
    SetNumber(edit_, initial);
    bar_->SetPosition(initial);
    SetWindowText(HWindow, CaptionFor(w).c_str());
    w->bShowFilter = 1;
    ShowLivePreviewBox(HWindow);
    readout_ = AddReadoutLine(HWindow);
    w->RadiiChanged(readout_);
    PlaceUnder(HWindow, w->HWindow, w->bmpInfo->bmiHeader.biHeight);
}

void TFilter1::WMHScroll(TMessage& msg) {
    TDialog::WMHScroll(msg);
    if (IsThumbCode(msg.WParam) && SCROLLCONTROL(msg.LParam) == bar_->HWindow) {
        SetNumber(edit_, bar_->GetPosition());
    }
}

void TFilter1::IDEditFrequency(TMessage&) {
    bar_->SetPosition(RadiusOf(edit_));
    UpdateParent();
}

void TFilter1::IDHScrollBar(TMessage& msg) {
    if (msg.WParam == SB_ENDSCROLL) {
        SetNumber(edit_, bar_->GetPosition());
    }
}

void TFilter1::UpdateParent() {
    TComplexWindow* w = Window();
    w->nRadius1 = short(bar_->GetPosition());
    w->nRadius2 = -1;
    InvalidateRect(w->HWindow, nullptr, FALSE);
    UpdateWindow(w->HWindow);
    w->RadiiChanged(readout_);
}

DEFINE_RESPONSE_TABLE(TFilter2, TDialog, owl::Respond<&TFilter2::WMInitDialog>(WM_INITDIALOG),
                      owl::Respond<&TFilter2::WMHScroll>(WM_HSCROLL),
                      owl::Respond<&TFilter2::IDEditFrequency1>(ID_FIRST + kLowerEdit),
                      owl::Respond<&TFilter2::IDEditFrequency2>(ID_FIRST + kUpperEdit),
                      owl::Respond<&TFilter2::IDHScrollBar1>(ID_FIRST + kLowerBar),
                      owl::Respond<&TFilter2::IDHScrollBar2>(ID_FIRST + kUpperBar),
                      owl::Respond<&TFilter2::IDLivePreview>(ID_FIRST + IDD_FILTER_LIVEPREVIEW));

TFilter2::TFilter2(TComplexWindow* parent, LPCSTR resourceName)
    : TDialog(parent, resourceName),
      edit1_(new TEdit(this, kLowerEdit, kRadiusTextLen)),
      edit2_(new TEdit(this, kUpperEdit, kRadiusTextLen)),
      bar1_(new TScrollBar(this, kLowerBar)),
      bar2_(new TScrollBar(this, kUpperBar)) {}

TComplexWindow* TFilter2::Window() const {
    return static_cast<TComplexWindow*>(Parent);
}

void TFilter2::WMInitDialog(TMessage& msg) {
    TComplexWindow* w = Window();
    nMaxRadius = tarvik::MaxRadiusFor(DWORD(w->bmpInfo->bmiHeader.biWidth));
    TDialog::WMInitDialog(msg);
    bar1_->SetRange(0, nMaxRadius);
    bar2_->SetRange(0, nMaxRadius);
    const short lower = short(nMaxRadius / 3);
    const short upper = short((nMaxRadius * 2) / 3);
    SetNumber(edit1_, lower);
    SetNumber(edit2_, upper);
    bar1_->SetPosition(lower);
    bar2_->SetPosition(upper);
    SetWindowText(HWindow, CaptionFor(w).c_str());
    w->bShowFilter = 1;
    ShowLivePreviewBox(HWindow);
    readout_ = AddReadoutLine(HWindow);
    w->RadiiChanged(readout_);
    PlaceUnder(HWindow, w->HWindow, w->bmpInfo->bmiHeader.biHeight);
}

void TFilter2::WMHScroll(TMessage& msg) {
    TDialog::WMHScroll(msg);
    if (!IsThumbCode(msg.WParam)) {
        return;
    }
    HWND control = SCROLLCONTROL(msg.LParam);
    if (control == bar1_->HWindow) {
        SetNumber(edit1_, bar1_->GetPosition());
    } else if (control == bar2_->HWindow) {
        SetNumber(edit2_, bar2_->GetPosition());
    }
}

void TFilter2::IDEditFrequency1(TMessage&) {
    bar1_->SetPosition(RadiusOf(edit1_));
    UpdateParent();
}

void TFilter2::IDEditFrequency2(TMessage&) {
    bar2_->SetPosition(RadiusOf(edit2_));
    UpdateParent();
}

// At the end of a scroll the lower radius is kept below the upper one.
void TFilter2::IDHScrollBar1(TMessage& msg) {
    if (msg.WParam != SB_ENDSCROLL) {
        return;
    }
    if (bar2_->GetPosition() <= bar1_->GetPosition()) {
        bar1_->SetPosition(bar2_->GetPosition());
    }
    SetNumber(edit1_, bar1_->GetPosition());
}

void TFilter2::IDHScrollBar2(TMessage& msg) {
    if (msg.WParam != SB_ENDSCROLL) {
        return;
    }
    if (bar2_->GetPosition() <= bar1_->GetPosition()) {
        bar2_->SetPosition(bar1_->GetPosition());
    }
    SetNumber(edit2_, bar2_->GetPosition());
}

void TFilter2::UpdateParent() {
    TComplexWindow* w = Window();
    w->nRadius1 = short(bar1_->GetPosition());
    w->nRadius2 = short(bar2_->GetPosition());
    InvalidateRect(w->HWindow, nullptr, FALSE);
    UpdateWindow(w->HWindow);
    w->RadiiChanged(readout_);
}

void TComplexWindow::ExecuteSmallDialog() {
    auto* dialog = new (std::nothrow) TFilter1(this, FilterDialogName(false));
    if (dialog == nullptr) {
        MessageBox(HWindow, "TComplexWindow::ExecuteSmallDialog tdFilter1 == NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    FinishFilterDialog(GetApplication()->ExecDialog(dialog));
}

void TComplexWindow::ExecuteLargeDialog() {
    auto* dialog = new (std::nothrow) TFilter2(this, FilterDialogName(true));
    if (dialog == nullptr) {
        MessageBox(HWindow, "TComplexWindow::ExecuteLargeDialog tdFilter2==NULL", kErrorCaption,
                   MB_ICONEXCLAMATION);
        return;
    }
    FinishFilterDialog(GetApplication()->ExecDialog(dialog));
}

void TComplexWindow::FinishFilterDialog(int result) {
    ClosePreview();
    // After the one-radius dialog nRadius2 is -1, so only equal band radii stop the filter.
    if (result == IDOK && nRadius1 != nRadius2) {
        PrepareToExecuteFilter();
        return;
    }
    bShowFilter = 0;
    InvalidateRect(HWindow, nullptr, FALSE);
}

// ---- The options dialog ---------------------------------------------------------------------

namespace {
constexpr int kSizeBar = 101, kRoundButton = 105, kSquareButton = 106, kShiftBox = 111,
              kSizeText = 130;
constexpr int kSmallestRubber = 1, kLargestRubber = 32;

TMainWindow* MainFrame() {
    return GetApplication() ? dynamic_cast<TMainWindow*>(GetApplication()->MainWindow) : nullptr;
}
}  // namespace

DEFINE_RESPONSE_TABLE(TOptions, TDialog, owl::Respond<&TOptions::WMInitDialog>(WM_INITDIALOG),
                      owl::Respond<&TOptions::WMCommand>(WM_COMMAND),
                      owl::Respond<&TOptions::WMHScroll>(WM_HSCROLL),
                      owl::Respond<&TOptions::IDHScrollBar>(ID_FIRST + kSizeBar));

TOptions::TOptions(TWindowsObject* parent, LPCSTR resourceName)
    : TDialog(parent, resourceName), size_(new TScrollBar(this, kSizeBar)) {
    new TRadioButton(this, kRoundButton, nullptr);
    new TRadioButton(this, kSquareButton, nullptr);
    new TCheckBox(this, kShiftBox, nullptr);
    AttachNoiseOptions();
    new TRadioButton(this, IDD_PAD_MEAN, nullptr);
    new TRadioButton(this, IDD_PAD_MIRROR, nullptr);
}

// ---- Mirror marks and Inverse result ----

void TOptions::AttachNoiseOptions() {
    new TCheckBox(this, IDD_OPTIONS_MIRRORMARKS, nullptr);
    for (int id = IDD_OPTIONS_INVERSEWRAP; id <= IDD_OPTIONS_INVERSEMIDGREY; ++id) {
        new TRadioButton(this, id, nullptr);
    }
}

void TOptions::ShowNoiseOptions() {
    CheckDlgButton(HWindow, IDD_OPTIONS_MIRRORMARKS, bMirrorMarks ? 1 : 0);
    CheckRadioButton(HWindow, IDD_OPTIONS_INVERSEWRAP, IDD_OPTIONS_INVERSEMIDGREY,
                     IDD_OPTIONS_INVERSEWRAP + tarvik::nInverseResult);
}

bool TOptions::IsInverseButton(int id) {
    return id >= IDD_OPTIONS_INVERSEWRAP && id <= IDD_OPTIONS_INVERSEMIDGREY;
}

void TOptions::StoreNoiseOptions() {
    bMirrorMarks = IsDlgButtonChecked(HWindow, IDD_OPTIONS_MIRRORMARKS) ? 1 : 0;
    for (int id = IDD_OPTIONS_INVERSEWRAP; id <= IDD_OPTIONS_INVERSEMIDGREY; ++id) {
        if (IsDlgButtonChecked(HWindow, id)) {
            tarvik::nInverseResult = short(id - IDD_OPTIONS_INVERSEWRAP);
        }
    }
}

void TOptions::WMInitDialog(TMessage& msg) {
    TDialog::WMInitDialog(msg);
    TMainWindow* frame = MainFrame();
    const int s = frame != nullptr ? frame->GetRubberSize() : 10;
    char text[16];
    std::snprintf(text, sizeof text, "%i", s);
    SetDlgItemText(HWindow, kSizeText, text);
    size_->SetRange(kSmallestRubber, kLargestRubber);
    size_->SetPosition(s);
    CheckRadioButton(HWindow, kRoundButton, kSquareButton,
                     bCircleRubber ? kRoundButton : kSquareButton);
    CheckDlgButton(HWindow, kShiftBox, bShiftCenter ? 1 : 0);
    ShowNoiseOptions();
    CheckRadioButton(HWindow, IDD_PAD_MEAN, IDD_PAD_MIRROR,
                     bMirrorPadding ? IDD_PAD_MIRROR : IDD_PAD_MEAN);
}

void TOptions::WMCommand(TMessage& msg) {
    const int id = int(LOWORD(msg.WParam));
    if (id == kRoundButton || id == kSquareButton) {
        CheckRadioButton(HWindow, kRoundButton, kSquareButton, id);
        return;
    }
    if (id == IDD_PAD_MEAN || id == IDD_PAD_MIRROR) {
        CheckRadioButton(HWindow, IDD_PAD_MEAN, IDD_PAD_MIRROR, id);
        return;
    }
    if (IsInverseButton(id)) {
        CheckRadioButton(HWindow, IDD_OPTIONS_INVERSEWRAP, IDD_OPTIONS_INVERSEMIDGREY, id);
        return;
    }
    TDialog::WMCommand(msg);
}

void TOptions::WMHScroll(TMessage& msg) {
    TDialog::WMHScroll(msg);
    if (IsThumbCode(msg.WParam)) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", size_->GetPosition());
        SetDlgItemText(HWindow, kSizeText, text);
    }
}

void TOptions::IDHScrollBar(TMessage& msg) {
    if (msg.WParam == SB_ENDSCROLL) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", size_->GetPosition());
        SetDlgItemText(HWindow, kSizeText, text);
    }
}

void TOptions::CloseWindow(int result) {
    if (result == IDOK) {
        bCircleRubber = IsDlgButtonChecked(HWindow, kRoundButton) ? 1 : 0;
        if (TMainWindow* frame = MainFrame()) {
            frame->SetRubberSize(size_->GetPosition());
        }
        bShiftCenter = IsDlgButtonChecked(HWindow, kShiftBox) ? 1 : 0;
        StoreNoiseOptions();
        bMirrorPadding = IsDlgButtonChecked(HWindow, IDD_PAD_MIRROR) ? 1 : 0;
    }
    TDialog::CloseWindow(result);
}
