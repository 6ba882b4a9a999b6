// A small program built only on the object-window library: an MDI frame with a menu, two kinds
// of child window (notes and a scrolling grid) and an About dialog with a control object.
// The demo test drives it through the script driver; it needs nothing of Tarvik.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "owl/owl.h"
#include "system/dialog/dlgtemplate.h"
#include "system/gdi/gdi.h"
#include "system/gdi/gditypes.h"
#include "system/menu/menu.h"
#include "system/window/show.h"
#include "system/window/styles.h"
#include "system/window/wndclass.h"

namespace owldemo {

// Sets up a small MDI program whose frame turns menu commands into child windows and a dialog. The
// application's constructor registers the menu, the accelerator and the dialog template, then
// loads the accelerator table; the frame, made later in InitMainWindow, finds its menu by name. A
// command id travels from the menu or the accelerator to the frame's response table, which lists
// it as CM_FIRST plus the id. The responses create each object with the frame as parent and hand
// it to the application.
constexpr UINT CM_NOTES = 101;
constexpr UINT CM_GRID = 102;
constexpr UINT CM_ABOUT = 901;
constexpr int ID_ABOUTTEXT = 10;
constexpr int kGridSize = 640;  // pixels of the grid picture, both ways
// 640 / 40 gives 16 squares each way.
constexpr int kGridStep = 40;

// The names given here are looked up again as strings by the frame, the dialog and the
// application, so they must be changed together. Exit and the Window commands have no entry in
// TDemoFrame's table and are left to its base class.
inline void RegisterResources() {
    using Item = sys::MenuItemTemplate;
    sys::RegisterMenuResource(
        "OWLDEMO",
        {Item("&File", {Item("&Notes window", CM_NOTES), Item("&Grid window\tCtrl+G", CM_GRID),
                        Item::Separator(), Item("E&xit\tAlt+F4", CM_EXIT)}),
         Item("&Window",
              {Item("&Tile", CM_TILECHILDREN), Item("&Cascade", CM_CASCADECHILDREN),
               Item("Arrange &icons", CM_ARRANGEICONS), Item("Close &all", CM_CLOSECHILDREN)}),
         Item("&Help", {Item("&About...", CM_ABOUT)})});
    // The "Ctrl+G" in the menu text is only shown to the user; this entry is what makes the key
    // work.
    sys::RegisterAcceleratorTable("OWLDEMOACC", {ACCEL{FVIRTKEY | FCONTROL, 'G', CM_GRID}});
    DialogTemplate about;
    about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    about.x = 40;
    about.y = 30;
    about.cx = 160;
    about.cy = 64;
    about.caption = "About the demo";
    // The first text has the id -1 because no code needs to find it. The second starts empty and
    // is filled in by TAboutDialog.
    about.items = {sys::CText(-1, "Object-window library demo", 10, 8, 140, 8),
                   sys::CText(ID_ABOUTTEXT, "", 10, 20, 140, 8),
                   sys::DefPushButton(IDOK, "OK", 60, 40, 40, 14)};
    sys::RegisterDialogTemplate("OWLDEMOABOUT", about);
}

// A child that shows a few lines of text.
class TNotesWindow : public TWindow {
  public:
    TNotesWindow(TMDIFrame* frame, int number) : TWindow(frame, nullptr) {
        Title = "Notes " + std::to_string(number);
    }
    LPCSTR GetClassName() override { return "OwlDemo:Notes"; }
    void Paint(HDC dc, PAINTSTRUCT&) override {
        static const char* const lines[] = {"A window of the object-window library.",
                                            "It paints these lines in Paint;",
                                            "the frame made it through MakeWindow."};
        SetBkMode(dc, TRANSPARENT);
        // The lines are drawn at 8, 26 and 44.
        int y = 8;
        for (const char* line : lines) {
            TextOut(dc, 8, y, line, static_cast<int>(std::strlen(line)));
            y += 18;
        }
    }
};

// A child with scroll bars over a picture larger than itself.
class TGridWindow : public TWindow {
  public:
    TGridWindow(TMDIFrame* frame, int number) : TWindow(frame, nullptr) {
        Title = "Grid " + std::to_string(number);
        // Added to the style already there, so the bits the base class set are kept.
        Attr.Style |= WS_HSCROLL | WS_VSCROLL;
        Attr.W = 260;
        Attr.H = 220;
        // The range is the part of the picture that does not fit: 640 - 260 = 380 across and 640 -
        // 220 = 420 down, in steps of one pixel. Attr.W and Attr.H must be set before this line.
        Scroller = new TScroller(this, 1, 1, kGridSize - Attr.W, kGridSize - Attr.H);
    }
    LPCSTR GetClassName() override { return "OwlDemo:Grid"; }
    void Paint(HDC dc, PAINTSTRUCT&) override {
        HBRUSH light = CreateSolidBrush(RGB(200, 220, 255));
        for (int y = 0; y < kGridSize; y += kGridStep) {
            for (int x = 0; x < kGridSize; x += kGridStep) {
                // Makes a chessboard: the square at 0,0 has the sum 0 and is filled, the one at
                // 40,0 has the sum 1 and is left as background.
                if ((x / kGridStep + y / kGridStep) % 2 == 0) {
                    RECT r{x, y, x + kGridStep, y + kGridStep};
                    FillRect(dc, &r, light);
                }
            }
        }
        // A brush is made for each paint, so it must be released each time, after its last use.
        DeleteObject(light);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 4, 4, "0,0", 3);
    }
};

class TAboutDialog : public TDialog {
  public:
    explicit TAboutDialog(TWindowsObject* parent) : TDialog(parent, "OWLDEMOABOUT") {
        // The text set below has 34 characters, so with its terminating zero it fits in 40.
        Text = new TStatic(this, ID_ABOUTTEXT, 40);
    }
    // Set here rather than in the constructor, where the control has no window yet.
    void SetupWindow() override { Text->SetText("Two kinds of child and this dialog"); }
    TStatic* Text;
};

class TDemoFrame : public TMDIFrame {
  public:
    TDemoFrame() : TMDIFrame("Owl Demo", "OWLDEMO") { ChildMenuPos = 1; }
    // Both kinds of child share one counter, raised before use: a notes window followed by a grid
    // gives "Notes 1" and "Grid 2". Closing a child does not lower it.
    void CMNotes(TMessage&) { GetApplication()->MakeWindow(new TNotesWindow(this, ++made)); }
    void CMGrid(TMessage&) { GetApplication()->MakeWindow(new TGridWindow(this, ++made)); }
    // There is no delete here because ExecDialog deletes the dialog when it ends.
    void CMAbout(TMessage&) { GetApplication()->ExecDialog(new TAboutDialog(this)); }
    int made = 0;
    DECLARE_RESPONSE_TABLE(TDemoFrame);
};

// Marked inline because it is a definition in a header, which several source files may include.
inline DEFINE_RESPONSE_TABLE(TDemoFrame, TMDIFrame,
                             owl::Respond<&TDemoFrame::CMNotes>(CM_FIRST + CM_NOTES),
                             owl::Respond<&TDemoFrame::CMGrid>(CM_FIRST + CM_GRID),
                             owl::Respond<&TDemoFrame::CMAbout>(CM_FIRST + CM_ABOUT));

class TDemoApp : public TApplication {
  public:
    TDemoApp() : TApplication("Owl Demo", nullptr, nullptr, nullptr, SW_SHOW) {
        // Must come before LoadAccelerators, which looks up a table registered here.
        RegisterResources();
        HAccTable = LoadAccelerators(hInstance, "OWLDEMOACC");
    }
    void InitMainWindow() override { MainWindow = new TDemoFrame(); }
};

}  // namespace owldemo
