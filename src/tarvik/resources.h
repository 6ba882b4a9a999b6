// Every resource of Tarvik as data: the menu "TARVIK", the accelerators "TARVIKACC", the dialog
// templates "ABOUT", "FILTER1", "FILTER2", "RUBBER" and "PROGRESS" (and "FILTER1P", "FILTER2P":
// the radius dialogs with the live preview's check box), and the icons "BMP" and
// "COMPLEX". RegisterResources hands them to the system layer once at start-up, before the
// first window is made; LoadMenu, LoadAccelerators, the dialogs and LoadIcon then find them by
// name.
#pragma once

#include "system/core/wintypes.h"
#include "tarvik/spectrum.h"

// Command numbers of the menu and the accelerators. The File, Edit and Window numbers are the
// object-window library's standard ones.
enum : UINT {
    CM_EDITCUT = 24320,
    CM_EDITCOPY = 24321,
    CM_EDITPASTE = 24322,
    CM_FILEOPEN = 24332,
    CM_FILESAVEAS = 24334,
    CM_TRANSFORMFFT = 300,
    CM_TRANSFORMIFFT = 301,
    CM_TRANSFORMINVERT = 302,
    CM_ADDGAUSSNOISE = 1,     // always grayed, nothing bound to it
    CM_MAKESINUSPICTURE = 2,  // always grayed, nothing bound to it
    // A filter command's number is the kind of filter it runs.
    CM_FILTERLOWPASS = tarvik::kLowpass,
    CM_FILTERHIGHPASS = tarvik::kHighpass,
    CM_FILTERBANDPASS = tarvik::kBandpass,
    CM_FILTERBANDSTOP = tarvik::kBandstop,
    CM_FILTERBWLOWPASS = tarvik::kButterworthLow,
    CM_FILTERBWHIGHPASS = tarvik::kButterworthHigh,
    CM_FILTERFREEHAND = tarvik::kFreehand,
    CM_FILTEROPTIONS = 420,
    // The View popup.
    CM_VIEWZOOMIN = 720,
    CM_VIEWZOOMOUT = 721,
    CM_VIEWACTUALSIZE = 722,
    CM_VIEWFIT = 723,
    CM_VIEWSTATUSBAR = 724,
    CM_VIEWLIVEPREVIEW = 725,
    CM_HELPINDEX = 600,
    CM_HELPABOUT = 601,
    // Periodic noise, after the design's own items of the Filter and Transform popups.
    CM_FILTERFINDNOISE = 700,
    CM_TRANSFORMREMOVENOISE = 701,
    // Pictures of other programs in and out, after the design's File items, and a transform of
    // any size after the Transform items.
    CM_FILEIMPORT = 760,
    CM_FILEEXPORT = 761,
    CM_TRANSFORMPADDED = 762,
};

// Ids of the options dialog's controls beyond the design's: Mirror marks and the Inverse result
// group with one radio button per way (the order of tarvik::InverseResult).
enum : int {
    IDD_OPTIONS_MIRRORMARKS = 702,
    IDD_OPTIONS_INVERSEGROUP = 703,
    IDD_OPTIONS_INVERSEWRAP = 704,
    IDD_OPTIONS_INVERSECLAMP = 705,
    IDD_OPTIONS_INVERSESTRETCH = 706,
    IDD_OPTIONS_INVERSEMIDGREY = 707,
};

// The radius dialogs "FILTER1P" and "FILTER2P" are "FILTER1" and "FILTER2" with a check box
// "Live preview" below the design's controls, for while the status line or the live preview
// is on (kFilterDialogBand dialog units taller).
enum : int {
    IDD_FILTER_LIVEPREVIEW = 732,
};
constexpr int kFilterDialogBand = 12;

// Ids of the options dialog's controls for the fill of FFT padded.
enum : int {
    IDD_PAD_MEAN = 770,
    IDD_PAD_MIRROR = 771,
    IDD_PAD_GROUP = 772,
};

// Ids of the About box's controls beyond its OK button.
enum : int {
    IDD_ABOUT_TITLE = 200,
    IDD_ABOUT_CREDITS = 201,
    IDD_ABOUT_BMPICON = 210,
    IDD_ABOUT_COMPLEXICON = 211,
};

namespace tarvik {

// The position of the "&Window" popup in the menu bar, counted from 0: the frame's list of
// child windows goes there.
constexpr int kWindowMenuPos = 5;
// The help file, looked for beside the program.
constexpr const char* kHelpFile = "HJELP.HLP";
// The About box's title line.
constexpr const char* kAboutTitle = "Tarvik version 1.0";

// Registers every resource with the system layer. Idempotent: a second call registers the same
// data again.
void RegisterResources();

}  // namespace tarvik
