// Dialog templates: the data a dialog is made from, the registry of named templates, and
// helpers that make items as a resource script's statements do.
//
// A template gives the dialog's style, position, size and caption and its controls, with every
// coordinate in dialog units: a horizontal unit is a quarter of the system font's average
// letter width (over a..z and A..Z, rounded up to whole pixels), a vertical unit an eighth of
// its height (GetDialogBaseUnits). The size of a template is the size of the dialog's client
// area. A dialog's x, y are relative to the client-area origin of its owner (the screen for
// DS_ABSALIGN or without an owner); DS_CENTER centres it over its owner's top-level window
// (over the screen without an owner). The dialog is always kept on the screen.
//
// Controls are made in template order, which is also the order Tab and the arrow keys follow.
// Every control is made WS_CHILD | WS_VISIBLE in addition to its template style.
#pragma once

#include <vector>

#include "system/core/wintypes.h"
#include "system/window/styles.h"

// The extra dialog style (the others are in styles.h).
enum : DWORD { DS_CENTER = 0x0800 };

// ---- Templates ----------------------------------------------------------------------------
struct DialogItemTemplate {
    const char* className = nullptr;   // "BUTTON", "STATIC", "EDIT", "SCROLLBAR", "LISTBOX" ...
    int id = -1;                       // -1 for a control nobody addresses
    const char* text = nullptr;        // the window text; for an SS_ICON static the icon's name
    DWORD style = 0;                   // control style; WS_CHILD | WS_VISIBLE are always added
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units, relative to the dialog's client area
};

struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx, cy: the client area
    const char* caption = nullptr;     // null or "": none (set at run time)
    std::vector<DialogItemTemplate> items;
};

namespace sys {

// Registers (or replaces) the template named by a string or by MAKEINTRESOURCE(number). The
// registry keeps its own copy of every string. Names compare case-insensitively.
void RegisterDialogTemplate(LPCSTR nameOrId, const DialogTemplate& dialog);
// The registered template, or null. The pointer stays valid until the name is registered again.
const DialogTemplate* FindDialogTemplate(LPCSTR nameOrId);

// Helpers that make items the way a resource script's statements do, with their usual default
// styles (extra is added): static texts are WS_GROUP, buttons, check boxes, edits and list
// boxes WS_TABSTOP, edits and list boxes bordered.
DialogItemTemplate LText(int id, const char* text, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItemTemplate CText(int id, const char* text, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItemTemplate Icon(int id, const char* iconName, int x, int y, DWORD extra = 0);
DialogItemTemplate PushButton(int id, const char* text, int x, int y, int cx, int cy,
                              DWORD extra = 0);
DialogItemTemplate DefPushButton(int id, const char* text, int x, int y, int cx, int cy,
                                 DWORD extra = 0);
DialogItemTemplate AutoCheckBox(int id, const char* text, int x, int y, int cx, int cy,
                                DWORD extra = 0);
DialogItemTemplate RadioButton(int id, const char* text, int x, int y, int cx, int cy,
                               DWORD extra = 0);
DialogItemTemplate GroupBox(int id, const char* text, int x, int y, int cx, int cy,
                            DWORD extra = 0);
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItemTemplate HScrollBar(int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD extra = 0);

}  // namespace sys
