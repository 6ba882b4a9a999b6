// Tarvik's dialogs: the progress dialog that every long operation shows (and, later, the
// options and filter dialogs).
#pragma once

#include <climits>
#include <string>

#include "owl/controls.h"
#include "owl/dialog.h"
#include "owl/tmessage.h"
#include "tarvik/spectrum.h"

// The private messages of the progress protocol. They equal the ids of the controls they
// update, and lie below WM_USER; the system layer never uses them.
constexpr UINT PM_PROGRESSTEXT = 100;     // lParam: address of a zero-terminated text
constexpr UINT PM_PROGRESSPERCENT = 101;  // lParam: the percentage, 0..100

// The modeless dialog of a long operation: a caption naming the operation, a line of text, a
// bar with its percentage and Cancel. The operation sends it PM_PROGRESSTEXT and
// PM_PROGRESSPERCENT and asks CancelPressed once per row. The object is a child of the window
// whose operation runs: destroying its window does not delete it; it goes with that window.
//
// Close from its system menu (and Alt+F4) counts as Cancel: the dialog never closes itself
// while an operation uses it.
class TProgressDialog : public TDialog {
  public:
    TProgressDialog(TWindowsObject* parent, LPCSTR resourceName, LPCSTR caption);
    ~TProgressDialog() override;

    // Constructs the dialog and has the application make its window. Returns null when that
    // failed: the application has reported it and deleted the object, and the operation must
    // stop without touching it.
    static TProgressDialog* Make(TWindowsObject* parent, LPCSTR caption);

    // Nonzero once Cancel was pressed; lets the dialog handle its pending input first.
    int CancelPressed();

    void WMInitDialog(TMessage& msg);
    void WMSetText(TMessage& msg);
    void WMSetProgress(TMessage& msg);
    void WMCommand(TMessage& msg);
    void WMClose(TMessage& msg);
    void WMDestroy(TMessage& msg);
    DECLARE_RESPONSE_TABLE(TProgressDialog);

    short bCancel = 0;
    char szPercent[5] = {};
    long lProgress = 0;
    HBRUSH hBarBrush = nullptr;
    HGDIOBJ hOldBrush = nullptr;
    HDC hBarDC = nullptr;
    RECT rcBar{};
    HWND hBarWnd = nullptr;

  private:
    void ReleaseBar();
    void DrawBar(int right);
    std::string lastText_;  // for the driver's progress line
    static constexpr int kBarWiped = INT_MIN;
    int barShown_ = kBarWiped;  // the right edge of the bar on the screen
    int barOwed_ = kBarWiped;   // the right edge it is to be drawn to
};

class TComplexWindow;

// The dialog captions of the geometric filters, by kind - 400; the caption is the entry
// followed by " filter". (404 damps the low frequencies, a high-pass transfer; 405 the high.)
extern const char* const alpTitle[6];

// The one-radius dialog of Lowpass, Highpass and the two Butterworth filters (resource
// "FILTER1"): edit 103 and scroll bar 113 over 0 .. nMaxRadius. Every change is written into
// the spectrum window at once, which repaints with the red filter area.
class TFilter1 : public TDialog {
  public:
    TFilter1(TComplexWindow* parent, LPCSTR resourceName);
    short nMaxRadius = 0;
    BOOL CanClose() override { return TRUE; }
    void UpdateParent();
    void WMInitDialog(TMessage& msg);
    void WMHScroll(TMessage& msg);
    void IDEditFrequency(TMessage& msg);
    void IDHScrollBar(TMessage& msg);
    void IDLivePreview(TMessage& msg);
    DECLARE_RESPONSE_TABLE(TFilter1);

  private:
    TComplexWindow* Window() const;
    TEdit* edit_;
    TScrollBar* bar_;
    HWND readout_ = nullptr;  // the radius readout below the design's controls, if shown
};

// The two-radius dialog of Band-pass and Band-stop (resource "FILTER2"): lower radius in edit
// 101 and scroll bar 111, upper radius in edit 102 and scroll bar 112.
class TFilter2 : public TDialog {
  public:
    TFilter2(TComplexWindow* parent, LPCSTR resourceName);
    short nMaxRadius = 0;
    BOOL CanClose() override { return TRUE; }
    void UpdateParent();
    void WMInitDialog(TMessage& msg);
    void WMHScroll(TMessage& msg);
    void IDEditFrequency1(TMessage& msg);
    void IDEditFrequency2(TMessage& msg);
    void IDHScrollBar1(TMessage& msg);
    void IDHScrollBar2(TMessage& msg);
    void IDLivePreview(TMessage& msg);
    DECLARE_RESPONSE_TABLE(TFilter2);

  private:
    TComplexWindow* Window() const;
    TEdit* edit1_;
    TEdit* edit2_;
    TScrollBar* bar1_;
    TScrollBar* bar2_;
    HWND readout_ = nullptr;  // the radius readout below the design's controls, if shown
};

// The resource name of a radius dialog: "FILTER1"/"FILTER2", or while the status line or the
// live preview is on "FILTER1P"/"FILTER2P" with the check box "Live preview" (View Live preview).
const char* FilterDialogName(bool twoRadii);

// The options dialog (resource "RUBBER"): rubber size, rubber shape and "Shift to center", then
// "Mirror marks" and "Inverse result". Nothing changes until OK.
class TOptions : public TDialog {
  public:
    TOptions(TWindowsObject* parent, LPCSTR resourceName);
    void CloseWindow(int result) override;
    using TDialog::CloseWindow;
    void WMInitDialog(TMessage& msg);
    void WMCommand(TMessage& msg);
    void WMHScroll(TMessage& msg);
    void IDHScrollBar(TMessage& msg);
    DECLARE_RESPONSE_TABLE(TOptions);

  private:
    // Mirror marks (bMirrorMarks) and Inverse result (tarvik::nInverseResult).
    void AttachNoiseOptions();
    void ShowNoiseOptions();
    void StoreNoiseOptions();
    static bool IsInverseButton(int id);

    TScrollBar* size_;
};

namespace tarvik {
// The largest radius a filter dialog offers for a picture w wide: the smallest integer not
// below w * 0.7075, which reaches the corners.
short MaxRadiusFor(DWORD w);
// The radius an edit's text stands for, read as atoi does (blanks, a sign, digits) but
// saturating instead of overflowing.
long RadiusFromText(const char* text);

// The progress of a kernel loop shown in a progress dialog: SetText sends PM_PROGRESSTEXT, Step
// sends PM_PROGRESSPERCENT and then polls Cancel.
class DialogProgress : public Progress {
  public:
    explicit DialogProgress(TProgressDialog* dialog) : dialog_(dialog) {}
    void SetText(const char* text) override;
    bool Step(long percent) override;
    void Show(long percent) override;

  private:
    TProgressDialog* dialog_;
};
}  // namespace tarvik
