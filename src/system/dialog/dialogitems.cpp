// Dialog templates (the registry and the item helpers) and the dialog item calls.
#include <strings.h>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>

#include "system/controls/controls.h"
#include "system/controls/ctlstyles.h"
#include "system/core/resource.h"
#include "system/dialog/dialog.h"
#include "system/dialog/dialoginternal.h"
#include "system/dialog/dlgtemplate.h"
#include "system/window/send.h"
#include "system/window/styles.h"
#include "system/window/window.h"

namespace sys {

namespace {

// A registered template with its own copies of every string.
struct StoredTemplate {
    DialogTemplate dialog;
    // A deque does not move its elements when it grows at the end, so the pointers Keep has handed
    // out stay valid as more strings are added. In a vector, growing would move short strings,
    // whose characters lie inside the string object, and leave the template with dangling
    // pointers.
    std::deque<std::string> strings;

    const char* Keep(const char* s) {
        // A null stays null, so a caption or text that was not given remains distinct from an
        // empty one.
        if (!s) {
            return nullptr;
        }
        strings.emplace_back(s);
        return strings.back().c_str();
    }
};

// Templates are keyed by "#number" or by the name in upper case.
std::string KeyOf(LPCSTR nameOrId) {
    assert(nameOrId && "dialog template: no name or number given");
    std::string key = ResourceKey(nameOrId);
    for (char& c : key) {
        // The cast keeps characters above 127 from reaching toupper as negative values, for which
        // its behaviour is undefined.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

std::map<std::string, std::unique_ptr<StoredTemplate>>& Registry() {
    // Made on first use and never destroyed, so templates can be registered while other static
    // objects are still being built and looked up while they are being torn down.
    static auto* registry = new std::map<std::string, std::unique_ptr<StoredTemplate>>;
    return *registry;
}

DialogItemTemplate Item(const char* cls, int id, const char* text, DWORD style, int x, int y,
                        int cx, int cy) {
    DialogItemTemplate item;
    item.className = cls;
    item.id = id;
    item.text = text;
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

}  // namespace

void RegisterDialogTemplate(LPCSTR nameOrId, const DialogTemplate& dialog) {
    auto stored = std::make_unique<StoredTemplate>();
    // This copies the structure only; its string pointers still point at the caller's text. The
    // steps below replace each of them with a stored copy, after which the caller may free its
    // strings. A new string field in the template needs the same treatment here.
    stored->dialog = dialog;
    stored->dialog.caption = stored->Keep(dialog.caption);
    for (DialogItemTemplate& item : stored->dialog.items) {
        item.className = stored->Keep(item.className);
        item.text = stored->Keep(item.text);
        assert(item.className && "dialog template: an item has no class name");
    }
    // Registering under a key already in use replaces the old template and frees its strings.
    Registry()[KeyOf(nameOrId)] = std::move(stored);
}

// The result points into the registry, which keeps ownership. It stays valid until the same name
// or number is registered again, so don't hold it across a registration. An unknown name gives
// null.
const DialogTemplate* FindDialogTemplate(LPCSTR nameOrId) {
    auto it = Registry().find(KeyOf(nameOrId));
    return it == Registry().end() ? nullptr : &it->second->dialog;
}

// WS_GROUP makes the label start a group of its own, which ends the group of the controls before
// it: the arrow keys do not run from them into the label.
DialogItemTemplate LText(int id, const char* text, int x, int y, int cx, int cy, DWORD extra) {
    return Item("STATIC", id, text, extra | SS_LEFT | WS_GROUP, x, y, cx, cy);
}

DialogItemTemplate CText(int id, const char* text, int x, int y, int cx, int cy, DWORD extra) {
    return Item("STATIC", id, text, extra | SS_CENTER | WS_GROUP, x, y, cx, cy);
}

// For an SS_ICON static the text is the name of the icon, not a caption. The size is left at 0 by
// 0 because the icon decides it.
DialogItemTemplate Icon(int id, const char* iconName, int x, int y, DWORD extra) {
    return Item("STATIC", id, iconName, extra | SS_ICON, x, y, 0, 0);
}

DialogItemTemplate PushButton(int id, const char* text, int x, int y, int cx, int cy, DWORD extra) {
    return Item("BUTTON", id, text, extra | BS_PUSHBUTTON | WS_TABSTOP, x, y, cx, cy);
}

DialogItemTemplate DefPushButton(int id, const char* text, int x, int y, int cx, int cy,
                                 DWORD extra) {
    return Item("BUTTON", id, text, extra | BS_DEFPUSHBUTTON | WS_TABSTOP, x, y, cx, cy);
}

DialogItemTemplate AutoCheckBox(int id, const char* text, int x, int y, int cx, int cy,
                                DWORD extra) {
    return Item("BUTTON", id, text, extra | BS_AUTOCHECKBOX | WS_TABSTOP, x, y, cx, cy);
}

// Neither WS_TABSTOP nor WS_GROUP is added, since they differ within a set of radio buttons: pass
// them in extra where the set begins. BS_RADIOBUTTON does not check itself on a click; the dialog
// procedure does that, for instance with CheckRadioButton.
DialogItemTemplate RadioButton(int id, const char* text, int x, int y, int cx, int cy,
                               DWORD extra) {
    return Item("BUTTON", id, text, extra | BS_RADIOBUTTON, x, y, cx, cy);
}

DialogItemTemplate GroupBox(int id, const char* text, int x, int y, int cx, int cy, DWORD extra) {
    return Item("BUTTON", id, text, extra | BS_GROUPBOX, x, y, cx, cy);
}

DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, DWORD extra) {
    return Item("EDIT", id, "", extra | ES_LEFT | WS_BORDER | WS_TABSTOP, x, y, cx, cy);
}

DialogItemTemplate HScrollBar(int id, int x, int y, int cx, int cy, DWORD extra) {
    return Item("SCROLLBAR", id, "", extra | SBS_HORZ, x, y, cx, cy);
}

DialogItemTemplate ListBox(int id, int x, int y, int cx, int cy, DWORD extra) {
    return Item("LISTBOX", id, "", extra | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, x, y,
                cx, cy);
}

}  // namespace sys

namespace {

// Parses a decimal number with blanks around it; false when the text is not one or does not
// fit the type.
bool ParseItemInt(const char* text, bool isSigned, long long* out) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // At least one digit is required, so empty text, blanks alone and a lone sign are refused. So
    // is "-5" for an unsigned item, as its sign was not skipped above.
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Stopping here keeps long digit strings from overflowing value: before each step it is at
        // most 4294967296, and ten times that plus 9 fits easily in a long long. The value
        // 4294967296 itself passes and is refused by the range check below.
        if (value > static_cast<long long>(UINT_MAX) + 1) {
            return false;
        }
    }
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    value = negative ? -value : value;
    // The sign is applied before the check, so "-2147483648" fits a signed item while "2147483648"
    // does not.
    bool fits = isSigned ? value >= INT_MIN && value <= INT_MAX : value <= UINT_MAX;
    *out = value;
    // Anything left after the trailing blanks, as in "12 a", makes the text invalid.
    return *p == '\0' && fits;
}

}  // namespace

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR out, int max) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item still leaves a terminated, empty string in the buffer, so callers such as
        // GetDlgItemInt can read it without checking first.
        if (out && max > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, out, max));
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest result is "-2147483648", 12 bytes with its terminator.
    char text[16];
    if (isSigned) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[sys::kDialogItemTextMax];
    GetDlgItemText(dialog, id, text, sizeof text);
    long long value = 0;
    bool ok = GetDlgItem(dialog, id) && ParseItemInt(text, isSigned != FALSE, &value);
    if (translated) {
        *translated = ok ? TRUE : FALSE;
    }
    // A negative number comes back as its unsigned bit pattern: "-1" gives 4294967295, which the
    // caller casts to int.
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    assert(firstId <= lastId && "CheckRadioButton: the first id is above the last");
    for (int id = firstId; id <= lastId; ++id) {
        // Each id in the range gets the message, so the range must hold just the buttons of one
        // set. Ids without a control are passed over, and a checkId outside the range clears the
        // whole set.
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? 1 : 0, 0);
    }
    return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    return SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0) >= 0 ? TRUE : FALSE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// A missing item gives 0, which the caller cannot tell from a control that answered 0.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, msg, wParam, lParam) : 0;
}
