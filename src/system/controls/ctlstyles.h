// The styles of the layer's controls: buttons, statics, edits, scroll bars and list boxes.
#pragma once

#include "system/core/wintypes.h"
#include "system/window/styles.h"

// ---- Styles (the low word of the window style) ---------------------------------------------
// Constants rather than enumerations, so they mix with DWORD and LRESULT without warnings.

// Buttons: the low four bits choose the kind.
constexpr DWORD BS_PUSHBUTTON = 0x0;
// A push button drawn with a thicker frame; Enter in a dialog presses it.
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
// The parent checks it (BM_SETCHECK) when told BN_CLICKED.
constexpr DWORD BS_CHECKBOX = 0x2;
// Toggles itself on a click, then tells BN_CLICKED.
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
// Not automatic: the parent checks it (CheckRadioButton) when told BN_CLICKED.
constexpr DWORD BS_RADIOBUTTON = 0x4;
// A check box with a third, greyed state that the parent sets.
constexpr DWORD BS_3STATE = 0x5;
// Cycles unchecked, checked, indeterminate by itself.
constexpr DWORD BS_AUTO3STATE = 0x6;
// A frame with a title. It takes no input, lets the mouse through to what lies under it, and
// does not hide the controls it frames (it sets WS_EX_TRANSPARENT on itself).
constexpr DWORD BS_GROUPBOX = 0x7;
// Checks itself and clears the other automatic radio buttons of its group (WS_GROUP).
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_TYPEMASK = 0xF;
// Check boxes and radio buttons: the text left of the box.
constexpr DWORD BS_LEFTTEXT = 0x20;

// Statics. A static lets the mouse through to what lies under it.
constexpr DWORD SS_LEFT = 0x0;    // word-wrapped text, left-aligned
constexpr DWORD SS_CENTER = 0x1;  // word-wrapped text, centred
constexpr DWORD SS_RIGHT = 0x2;   // word-wrapped text, right-aligned
// The icon named by the window text (LoadIcon), or the one set with STM_SETICON.
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_SIMPLE = 0xB;  // one line of left-aligned text, no wrapping
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;  // '&' shown as it is, not as an underline

// Edits (one line only).
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;     // accepted; the text stays left-aligned
constexpr DWORD ES_RIGHT = 0x2;      // accepted; the text stays left-aligned
constexpr DWORD ES_MULTILINE = 0x4;  // accepted; the edit stays one line
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;  // shows '*' for every character
// Scrolls sideways as the caret moves; without it typing stops when the edit is full.
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;  // keeps the selection shown without the focus
constexpr DWORD ES_READONLY = 0x800;

// Scroll-bar controls.
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;

// List boxes.
constexpr DWORD LBS_NOTIFY = 0x1;  // tells LBN_SELCHANGE and LBN_DBLCLK
constexpr DWORD LBS_SORT = 0x2;    // keeps the items in case-insensitive order
constexpr DWORD LBS_NOREDRAW = 0x4;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
