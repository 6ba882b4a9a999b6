/*
 * Builds the menu, the accelerator table and the dialog templates as plain data, which
 * RegisterResources passes to the system layer under their names. The options dialog is stacked
 * from three parts: Rubber lays out its own controls, then appends those of NoiseOptions and
 * PaddingOptions and grows the height for each. The positions in those two are fixed numbers, so
 * they must agree with the heights of the parts above them.
 */
#include "tarvik/resources.h"

#include "system/controls/ctlstyles.h"
#include "system/core/keys.h"
#include "system/core/msgbox.h"
#include "system/dialog/dlgtemplate.h"
#include "system/menu/menu.h"
#include "system/window/styles.h"
#include "tarvik/icons.h"

namespace tarvik {

namespace {

using sys::MenuItemTemplate;

// The object-window library's standard Exit and Window commands (its frame answers them).
constexpr UINT kExitCommand = 24340;
constexpr UINT kArrangeIconsCommand = 24335;
constexpr UINT kTileCommand = 24336;
constexpr UINT kCascadeCommand = 24337;
constexpr UINT kCloseAllCommand = 24338;

MenuItemTemplate Item(const char* text, UINT id, UINT flags = 0) {
    return MenuItemTemplate(text, id, flags);
}

MenuItemTemplate Separator() {
    return MenuItemTemplate::Separator();
}

MenuItemTemplate Popup(const char* text, std::vector<MenuItemTemplate> items) {
    return MenuItemTemplate(text, std::move(items));
}

// kWindowMenuPos depends on the order of the popups: counted from 0, File, Edit, Transform, Filter
// and View take 0 to 4 and Window takes 5. A popup added or moved before Window needs that
// constant changed too.
std::vector<MenuItemTemplate> MainMenu() {
    // Text after a tab is for display only. The keys work through Accelerators, so a new shortcut
    // has to be entered in both places; Alt+F4 has no entry there.
    return {
        Popup("&File", {Item("&Open...", CM_FILEOPEN), Item("Save &as...", CM_FILESAVEAS),
                        Separator(), Item("E&xit\tAlt+F4", kExitCommand), Separator(),
                        Item("&Import...", CM_FILEIMPORT), Item("&Export...", CM_FILEEXPORT)}),
        Popup("&Edit", {Item("&Cut\tShift+Del", CM_EDITCUT), Item("&Copy\tCtrl+Ins", CM_EDITCOPY),
                        Item("&Paste\tShift+Ins", CM_EDITPASTE)}),
        Popup("&Transform", {Item("&FFT", CM_TRANSFORMFFT), Item("&IFFT", CM_TRANSFORMIFFT),
                             Separator(), Item("Invert", CM_TRANSFORMINVERT),
                             Item("&Add Gauss-noise", CM_ADDGAUSSNOISE, MF_GRAYED),
                             Item("&Make Sinus-picture", CM_MAKESINUSPICTURE, MF_GRAYED),
                             Separator(), Item("Remove periodic &noise", CM_TRANSFORMREMOVENOISE),
                             Separator(), Item("FFT &padded", CM_TRANSFORMPADDED)}),
        Popup("F&ilter",
              {Item("&Lowpass...", CM_FILTERLOWPASS), Item("&Highpass...", CM_FILTERHIGHPASS),
               Item("Band&pass...", CM_FILTERBANDPASS), Item("Band&stop...", CM_FILTERBANDSTOP),
               Item("&Butterworth Low...", CM_FILTERBWLOWPASS),
               Item("B&utterworth High...", CM_FILTERBWHIGHPASS),
               Item("&Freehand", CM_FILTERFREEHAND), Separator(),
               Item("&Options...\tCtrl+O", CM_FILTEROPTIONS), Separator(),
               Item("Find periodic &noise", CM_FILTERFINDNOISE)}),
        Popup("&View",
              {Item("Zoom &in\tCtrl+Plus", CM_VIEWZOOMIN),
               Item("Zoom &out\tCtrl+Minus", CM_VIEWZOOMOUT),
               Item("&Actual size\tCtrl+0", CM_VIEWACTUALSIZE), Item("&Fit\tCtrl+9", CM_VIEWFIT),
               Separator(), Item("Status &bar", CM_VIEWSTATUSBAR, MF_CHECKED),
               Item("Live &preview", CM_VIEWLIVEPREVIEW, MF_CHECKED)}),
        Popup("&Window",
              {Item("&Tile", kTileCommand), Item("&Cascade", kCascadeCommand),
               Item("Arrange &icons", kArrangeIconsCommand), Item("Close &all", kCloseAllCommand)}),
        Popup("&Help", {Item("&Index\tF1", CM_HELPINDEX), Separator(),
                        Item("&About Tarvik...", CM_HELPABOUT)}),
    };
}

// Ctrl+O is a character code (the control character 15), not a virtual key.
constexpr BYTE kCtrlOCharacter = 15;

// The plus and minus of the main keyboard and of the numeric keypad are different virtual keys, so
// each zoom command has two entries. The digits need no VK_ name, because their virtual key codes
// equal the characters '0' and '9'.
std::vector<ACCEL> Accelerators() {
    return {
        {FVIRTKEY | FSHIFT, VK_INSERT, CM_EDITPASTE},
        {FVIRTKEY | FSHIFT, VK_DELETE, CM_EDITCUT},
        {FVIRTKEY | FCONTROL, VK_INSERT, CM_EDITCOPY},
        {0, kCtrlOCharacter, CM_FILTEROPTIONS},
        {FVIRTKEY, VK_F1, CM_HELPINDEX},
        {FVIRTKEY | FSHIFT, VK_F1, CM_HELPINDEX},
        {FVIRTKEY | FCONTROL, VK_OEM_PLUS, CM_VIEWZOOMIN},
        {FVIRTKEY | FCONTROL, VK_ADD, CM_VIEWZOOMIN},
        {FVIRTKEY | FCONTROL, VK_OEM_MINUS, CM_VIEWZOOMOUT},
        {FVIRTKEY | FCONTROL, VK_SUBTRACT, CM_VIEWZOOMOUT},
        {FVIRTKEY | FCONTROL, '0', CM_VIEWACTUALSIZE},
        {FVIRTKEY | FCONTROL, '9', CM_VIEWFIT},
    };
}

// "BMP" and "COMPLEX" are names of icon resources, not visible text. OK is centred by its numbers:
// 75 + 30 / 2 = 90, half of the width 180.
DialogTemplate AboutBox() {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.x = 40;
    d.y = 30;
    d.cx = 180;
    d.cy = 110;
    d.caption = "About Tarvik";
    d.items = {
        sys::Icon(IDD_ABOUT_BMPICON, "BMP", 12, 10),
        sys::CText(IDD_ABOUT_TITLE, kAboutTitle, 40, 14, 100, 8),
        sys::Icon(IDD_ABOUT_COMPLEXICON, "COMPLEX", 148, 10),
        sys::CText(IDD_ABOUT_CREDITS,
                   "Grey pictures in the frequency domain:\nFFT, spectra, filters and back.\n\n"
                   "Written for the Tarvik project.",
                   10, 38, 160, 40),
        sys::DefPushButton(IDOK, "OK", 75, 88, 30, 14),
    };
    return d;
}

// The scroll bar's id is the edit field's plus 10, here 103 and 113, a pattern that Filter2 keeps.
// The label has -1, the usual id of a static text that is not addressed. The style asks for a
// caption bar, but the template sets no text for it.
DialogTemplate Filter1() {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    d.x = 10;
    d.y = 33;
    d.cx = 173;
    d.cy = 66;
    d.items = {
        sys::LText(-1, "Filter radius:", 14, 18, 60, 8),
        sys::EditText(103, 79, 16, 30, 12, ES_AUTOHSCROLL),
        sys::DefPushButton(IDOK, "OK", 129, 16, 30, 14),
        sys::PushButton(IDCANCEL, "Cancel", 129, 36, 30, 14),
        sys::HScrollBar(113, 14, 36, 95, 9),
    };
    return d;
}

// Holds two radius rows, the upper radius 42 units below the lower one: the edit fields stand at
// 16 and 58, the scroll bars at 36 and 78. Ids 101 and 111 belong to the lower radius, 102 and 112
// to the upper.
DialogTemplate Filter2() {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.x = 18;
    d.y = 18;
    d.cx = 164;
    d.cy = 104;
    d.items = {
        sys::LText(-1, "Lower radius:", 11, 18, 60, 8),
        sys::EditText(101, 76, 16, 30, 12, ES_AUTOHSCROLL),
        sys::DefPushButton(IDOK, "OK", 123, 32, 30, 14),
        sys::PushButton(IDCANCEL, "Cancel", 123, 57, 30, 14),
        sys::HScrollBar(111, 11, 36, 95, 9),
        sys::LText(-1, "Upper radius:", 10, 60, 60, 8),
        sys::EditText(102, 75, 58, 30, 12, ES_AUTOHSCROLL),
        sys::HScrollBar(112, 10, 78, 95, 9),
    };
    return d;
}

// A radius dialog with the live preview's check box in a band below the design's controls.
DialogTemplate WithPreviewBox(DialogTemplate d, int x) {
    // The box is placed from the height before it grows. Filter1 has cy = 66, so the box runs from
    // 62 to 74 and the new height of 78 leaves 4 units below it; Filter2's 104 gives 100 to 112
    // within 116.
    d.items.push_back(
        sys::AutoCheckBox(IDD_FILTER_LIVEPREVIEW, "Live &preview", x, d.cy - 4, 80, 12));
    d.cy += kFilterDialogBand;
    return d;
}

// The options beyond the design's, in a band below its own: Mirror marks, and how the inverse
// transform shows values outside 0 .. 255.
constexpr int kNoiseOptionsHeight = 62;
// Positions count from the top of the whole dialog, not of this band. The group ends at 126 + 42 =
// 168, inside the 111 + 62 = 173 that Rubber has reached after adding the band.
std::vector<DialogItemTemplate> NoiseOptions() {
    return {
        sys::AutoCheckBox(IDD_OPTIONS_MIRRORMARKS, "&Mirror marks", 11, 110, 60, 12),
        sys::GroupBox(IDD_OPTIONS_INVERSEGROUP, "Inverse result", 4, 126, 120, 42),
        sys::RadioButton(IDD_OPTIONS_INVERSEWRAP, "&Wrap", 12, 138, 40, 12),
        sys::RadioButton(IDD_OPTIONS_INVERSECLAMP, "&Clamp", 64, 138, 44, 12),
        sys::RadioButton(IDD_OPTIONS_INVERSESTRETCH, "S&tretch", 12, 152, 44, 12),
        sys::RadioButton(IDD_OPTIONS_INVERSEMIDGREY, "Mid-&grey", 64, 152, 50, 12),
    };
}

// The fill of FFT padded, below the noise options.
constexpr int kPaddingOptionsHeight = 34;
std::vector<DialogItemTemplate> PaddingOptions() {
    // 111 repeats the height that Rubber sets first, so the two must change together. top is 173:
    // the group runs from 171 to 200, and the finished dialog is 207 high.
    constexpr int top = 111 + kNoiseOptionsHeight;
    return {
        sys::GroupBox(IDD_PAD_GROUP, "FFT padded fill", 4, top - 2, 120, 29),
        sys::RadioButton(IDD_PAD_MEAN, "Me&an", 11, top + 10, 40, 12),
        sys::RadioButton(IDD_PAD_MIRROR, "Mirrored &edges", 54, top + 10, 64, 12),
    };
}

DialogTemplate Rubber() {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    d.x = 9;
    d.y = 17;
    d.cx = 173;
    d.cy = 111;
    d.caption = "Tarvik Options";
    d.items = {
        sys::LText(-1, "&Rubber size:", 16, 16, 48, 8),
        sys::DefPushButton(IDOK, "OK", 136, 12, 30, 14),
        sys::PushButton(IDCANCEL, "Cancel", 136, 32, 30, 14),
        sys::HScrollBar(101, 14, 28, 43, 9),
        sys::AutoCheckBox(111, "&Shift to center", 11, 88, 57, 12),
        sys::GroupBox(998, "Rubber", 5, 4, 120, 64),
        sys::GroupBox(999, "Display options", 4, 76, 120, 29),
        sys::GroupBox(120, "Rubber shape", 64, 16, 56, 44),
        sys::RadioButton(105, "R&ound", 72, 28, 32, 12),
        sys::RadioButton(106, "&Square", 72, 40, 36, 12),
        sys::LText(130, "", 27, 48, 16, 8),
    };
    // Kept in a variable because insert needs both iterators from one vector; two calls of
    // NoiseOptions would give two vectors.
    const std::vector<DialogItemTemplate> noise = NoiseOptions();
    d.items.insert(d.items.end(), noise.begin(), noise.end());
    d.cy += kNoiseOptionsHeight;
    const std::vector<DialogItemTemplate> padding = PaddingOptions();
    d.items.insert(d.items.end(), padding.begin(), padding.end());
    d.cy += kPaddingOptionsHeight;
    return d;
}

// Items with exactly the styles the progress dialog's layout names, beyond WS_CHILD and
// WS_VISIBLE, which every control gets.
DialogItemTemplate ProgressItem(const char* cls, int id, const char* text, DWORD style, int x,
                                int y, int cx, int cy) {
    return DialogItemTemplate{cls, id, text, style, x, y, cx, cy};
}

// WS_VISIBLE, which the other templates lack, shows the dialog as soon as it is created. Cancel is
// the default button, so Enter chooses it as well as Esc. Field 101 lies inside the bordered field
// 110: 63 to 79 across within 8 to 133, and 29 to 37 down within 25 to 40.
DialogTemplate ProgressTemplate() {
    DialogTemplate d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    d.x = 18;
    d.y = 18;
    d.cx = 142;
    d.cy = 72;
    d.items = {
        ProgressItem("BUTTON", IDCANCEL, "Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, 56, 50, 30, 14),
        ProgressItem("STATIC", 100, "", SS_CENTER | WS_GROUP, 8, 10, 125, 8),
        ProgressItem("STATIC", 110, "", SS_LEFT | WS_BORDER | WS_GROUP, 8, 25, 125, 15),
        ProgressItem("STATIC", 101, "", SS_CENTER | WS_GROUP, 63, 29, 16, 8),
    };
    return d;
}

}  // namespace

// The names are the lookup keys, so a renamed resource must be renamed wherever it is loaded.
// Filter1 and Filter2 are built afresh for the variants with the check box, leaving the plain
// dialogs as they are. The arguments 14 and 11 line that box up with the left edge of each
// dialog's first scroll bar.
void RegisterResources() {
    sys::RegisterMenuResource("TARVIK", MainMenu());
    sys::RegisterAcceleratorTable("TARVIKACC", Accelerators());
    sys::RegisterDialogTemplate("ABOUT", AboutBox());
    sys::RegisterDialogTemplate("FILTER1", Filter1());
    sys::RegisterDialogTemplate("FILTER2", Filter2());
    sys::RegisterDialogTemplate("FILTER1P", WithPreviewBox(Filter1(), 14));
    sys::RegisterDialogTemplate("FILTER2P", WithPreviewBox(Filter2(), 11));
    sys::RegisterDialogTemplate("RUBBER", Rubber());
    sys::RegisterDialogTemplate("PROGRESS", ProgressTemplate());
    RegisterIcons();
}

}  // namespace tarvik
