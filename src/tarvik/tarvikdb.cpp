#include "tarvik/tarvikdb.h"

#include <cstdio>
#include <cstdlib>

#include "system/input.h"
#include "system/system.h"
#include "system/wininternal.h"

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
    char* end = nullptr;
    const long percent = std::strtol(args[1].c_str(), &end, 10);
    if (end == args[1].c_str() || *end != '\0') {
        return "cancel: not a number: " + args[1];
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
    if (hBarDC != nullptr) {
        SelectObject(hBarDC, hOldBrush);
        ReleaseDC(hBarWnd, hBarDC);
    }
    if (hBarBrush != nullptr) {
        DeleteObject(hBarBrush);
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
    std::snprintf(szPercent, sizeof szPercent, "%ld%%", value);
    Rectangle(hBarDC, rcBar.left, rcBar.top,
              rcBar.left + int(value * (rcBar.right - rcBar.left) / 100), rcBar.bottom);
    SetDlgItemText(HWindow, kPercentId, szPercent);
    UpdateWindow(hBarWnd);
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
    TDialog::WMDestroy(msg);
}

int TProgressDialog::CancelPressed() {
    MSG msg;
    while (!bCancel && PeekMessage(&msg, HWindow, 0, 0, PM_REMOVE)) {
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

bool DialogProgress::Step(long percent) {
    SendMessage(dialog_->HWindow, PM_PROGRESSPERCENT, 0, LPARAM(percent));
    return !dialog_->CancelPressed();
}

}  // namespace tarvik
