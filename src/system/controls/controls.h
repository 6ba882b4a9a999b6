// The layer's controls: the window classes "BUTTON", "STATIC", "EDIT", "SCROLLBAR" and
// "LISTBOX", their messages, notifications and dialog codes. Their styles are in ctlstyles.h.
//
// A control is a WS_CHILD window; its id is the HMENU argument of CreateWindow. It tells its
// parent what the user did with WM_COMMAND: wParam = the control's id, lParam =
// MAKECMDLPARAM(control, code) (msgparams.h; CMDCONTROL and CMDCODE take it apart). A scroll-bar
// control reports with WM_HSCROLL / WM_VSCROLL instead: wParam = the SB_ action, lParam =
// MAKESCROLLLPARAM(position, control).
//
// Control messages live in blocks of their own above WM_USER, never at 100 or 101. Where a
// message carries a signed number in wParam it is cast through std::intptr_t:
//   SendMessage(bar, SBM_SETRANGE, static_cast<WPARAM>(static_cast<std::intptr_t>(-5)), 40);
//
// Scroll bars: SetScrollRange, SetScrollPos, GetScrollPos and GetScrollRange with SB_CTL on a
// scroll-bar control's handle are answered by the control itself. The window manager's SB_CTL
// case sends it SBM_SETRANGE, SBM_SETPOS, SBM_GETPOS and SBM_GETRANGE (below) and returns what
// the control answers. The position is always kept inside the range.
//
// What the controls need from the window manager beyond its public headers:
// - Group boxes set WS_EX_TRANSPARENT (styles.h) on themselves: the visible part of a
//   sibling below one must not have the group box taken away, or a control made before the
//   group box that frames it (so lower in z-order) would never show.
// - Statics and group boxes answer WM_NCHITTEST with HTTRANSPARENT: the mouse goes on to the
//   window under them.
#pragma once

#include <string>
#include <vector>

#include "system/core/wintypes.h"
#include "system/window/usermsg.h"

namespace sys {
// The text limit (buffer size, see EM_LIMITTEXT) of an edit nobody limited: at most this many
// characters less one can be typed.
constexpr int kEditDefaultLimit = 30001;
// Longest text a list box item keeps; longer items are cut at this many characters.
constexpr int kListItemMaxChars = 255;
// Width (horizontal bar) or height (vertical bar) of a scroll bar's arrow box, at most; the
// arrows shrink when the bar is too short for two of them.
constexpr int kScrollArrowSize = 17;
// Smallest length of a scroll bar's thumb, in pixels.
constexpr int kScrollThumbMin = 8;
// Side of the square of a check box and the circle of a radio button, in pixels.
constexpr int kCheckSize = 13;
// Gap between the box of a check box or radio button and its text, in pixels.
constexpr int kCheckGap = 4;
// Where a group box's title begins, from its left edge (it keeps as much from the right).
constexpr int kGroupTitleIndent = 8;
}  // namespace sys

// ---- Class names ----------------------------------------------------------------------------
#define WC_BUTTON "BUTTON"
#define WC_STATIC "STATIC"
#define WC_EDIT "EDIT"
#define WC_SCROLLBAR "SCROLLBAR"
#define WC_LISTBOX "LISTBOX"

// ---- Dialog codes (answers to WM_GETDLGCODE) -----------------------------------------------
constexpr LRESULT DLGC_WANTARROWS = 0x0001;  // the control uses the arrow keys itself
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;      // an edit: a dialog selects all (EM_SETSEL) on Tab
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;  // a push button that is the default now
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;  // a push button that is not the default
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;  // typed characters are text, not mnemonics
constexpr LRESULT DLGC_STATIC = 0x0100;     // takes no focus
constexpr LRESULT DLGC_BUTTON = 0x2000;     // any button, group boxes excepted

// ---- Buttons --------------------------------------------------------------------------------
// Returns BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (always 0 for push buttons).
constexpr UINT BM_GETCHECK = WM_USER + 0x100;
// wParam: the new check state of a check box or radio button; redraws when it changes.
constexpr UINT BM_SETCHECK = WM_USER + 0x101;
// Returns the check state | BST_PUSHED | BST_FOCUS.
constexpr UINT BM_GETSTATE = WM_USER + 0x102;
// wParam nonzero: drawn pushed in; zero: released. Tells nothing.
constexpr UINT BM_SETSTATE = WM_USER + 0x103;
// wParam: the new kind (BS_PUSHBUTTON or BS_DEFPUSHBUTTON, say); lParam nonzero: redraw.
constexpr UINT BM_SETSTYLE = WM_USER + 0x104;
// Acts as a click by the user: an automatic button checks itself, then BN_CLICKED is told.
constexpr UINT BM_CLICK = WM_USER + 0x105;

constexpr LRESULT BST_UNCHECKED = 0;
constexpr LRESULT BST_CHECKED = 1;
constexpr LRESULT BST_INDETERMINATE = 2;
constexpr LRESULT BST_PUSHED = 4;
constexpr LRESULT BST_FOCUS = 8;

// Told when the button is released over it with the mouse, or Space is released on it.
constexpr WORD BN_CLICKED = 0;

// ---- Statics --------------------------------------------------------------------------------
// wParam: the HICON to show (the static does not own it); returns the previous one.
constexpr UINT STM_SETICON = WM_USER + 0x200;
constexpr UINT STM_GETICON = WM_USER + 0x201;

// ---- Edits ----------------------------------------------------------------------------------
// wParam: the size of the text buffer the edit stands for, terminating zero included, so at
// most wParam - 1 characters can be typed (0: the default limit). WM_SETTEXT may still set a
// longer text. A typed character that does not fit changes nothing and tells EN_MAXTEXT.
constexpr UINT EM_LIMITTEXT = WM_USER + 0x300;
// Returns MAKELONG(start, end) of the selection; end is one past its last character and equal
// to start when nothing is selected (the caret). wParam and lParam, when not 0, are int* that
// receive start and end as well.
constexpr UINT EM_GETSEL = WM_USER + 0x301;
// wParam = start, lParam = end, as std::intptr_t: -1 (or past the end) for end means the end
// of the text, a start of -1 removes the selection. The caret goes to end. Select all: 0, -1.
constexpr UINT EM_SETSEL = WM_USER + 0x302;
// lParam: a zero-terminated text that replaces the selection (not limited); tells EN_UPDATE
// and EN_CHANGE.
constexpr UINT EM_REPLACESEL = WM_USER + 0x303;
// Nonzero once the text was changed other than by WM_SETTEXT; EM_SETMODIFY (wParam) sets it.
constexpr UINT EM_GETMODIFY = WM_USER + 0x304;
constexpr UINT EM_SETMODIFY = WM_USER + 0x305;
// Returns the limit as EM_LIMITTEXT set it (the buffer size).
constexpr UINT EM_GETLIMIT = WM_USER + 0x306;

// Every change of the text (typing, deleting, EM_REPLACESEL, WM_SETTEXT) tells EN_UPDATE before
// the edit shows the new text and EN_CHANGE after.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;  // typing stopped at the limit
constexpr WORD EN_HSCROLL = 0x0601;  // the text scrolled sideways

// ---- Scroll-bar controls --------------------------------------------------------------------
// wParam: the new position (signed; kept inside the range); lParam nonzero: redraw at once.
// Returns the old position.
constexpr UINT SBM_SETPOS = WM_USER + 0x400;
constexpr UINT SBM_GETPOS = WM_USER + 0x401;
// wParam: min, lParam: max (both signed; a max below min is taken as min). The position moves
// inside the new range. SBM_SETRANGEREDRAW also redraws at once.
constexpr UINT SBM_SETRANGE = WM_USER + 0x402;
constexpr UINT SBM_SETRANGEREDRAW = WM_USER + 0x403;
// wParam, lParam: int* receiving min and max (either may be 0).
constexpr UINT SBM_GETRANGE = WM_USER + 0x404;

// ---- List boxes -----------------------------------------------------------------------------
// lParam: the text (cut at kListItemMaxChars); returns its index, its sorted place with
// LBS_SORT, else the end.
constexpr UINT LB_ADDSTRING = WM_USER + 0x500;
// wParam: the index to insert at (-1: the end), lParam: the text; returns the index. No sorting.
constexpr UINT LB_INSERTSTRING = WM_USER + 0x501;
// wParam: index; returns the number of items left, or LB_ERR.
constexpr UINT LB_DELETESTRING = WM_USER + 0x502;
constexpr UINT LB_RESETCONTENT = WM_USER + 0x503;
// Returns the selected index, or LB_ERR when nothing is selected.
constexpr UINT LB_GETCURSEL = WM_USER + 0x504;
// wParam: the index to select (-1: none); scrolls it into view; tells nothing. Returns the
// index, or LB_ERR for -1 or an index out of range (which changes nothing).
constexpr UINT LB_SETCURSEL = WM_USER + 0x505;
// wParam: index, lParam: a buffer of at least LB_GETTEXTLEN + 1 bytes; returns the length.
constexpr UINT LB_GETTEXT = WM_USER + 0x506;
constexpr UINT LB_GETTEXTLEN = WM_USER + 0x507;  // wParam: index; the length, or LB_ERR
constexpr UINT LB_GETCOUNT = WM_USER + 0x508;
// wParam: the index to search after (-1: from the top), lParam: a prefix; returns the first
// item that begins with it (case-insensitive, wrapping round), or LB_ERR.
constexpr UINT LB_FINDSTRING = WM_USER + 0x509;
// As LB_FINDSTRING, and selects what it finds (as LB_SETCURSEL).
constexpr UINT LB_SELECTSTRING = WM_USER + 0x50A;
// wParam: DDL_ flags, lParam: "pattern" or "dir/pattern". Adds the matching files and, with
// DDL_DIRECTORY, the directories (see sys::FillListWithDirectory). Returns the number of items
// added, or LB_ERR when the directory cannot be read.
constexpr UINT LB_DIR = WM_USER + 0x50B;
constexpr UINT LB_GETTOPINDEX = WM_USER + 0x50C;
constexpr UINT LB_SETTOPINDEX = WM_USER + 0x50D;    // wParam: the first item to show
constexpr UINT LB_GETITEMHEIGHT = WM_USER + 0x50E;  // in pixels

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

// Told only with LBS_NOTIFY.
constexpr WORD LBN_SELCHANGE = 1;  // the user chose another item (mouse or keys)
constexpr WORD LBN_DBLCLK = 2;     // the user double-clicked an item
// Told always.
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// LB_DIR flags.
constexpr WPARAM DDL_READWRITE = 0x0000;  // the files matching the pattern
constexpr WPARAM DDL_DIRECTORY = 0x0010;  // and the directories, as "[name]", with "[..]"
constexpr WPARAM DDL_EXCLUSIVE = 0x8000;  // with DDL_DIRECTORY: the directories only

namespace sys {

// Registers the five control classes. Safe to call more than once.
void RegisterControlClasses();

// Fills a list box from the directory dir (null or "": the current directory): with dirs
// false, the regular files whose names match pattern (see MatchFilePattern); with dirs true,
// every subdirectory as "[name]", and "[..]" unless dir is the root. Names beginning with '.'
// are left out. Items are added with LB_ADDSTRING in case-insensitive name order. Returns the
// number of items added, or LB_ERR when the directory cannot be read (the list is then
// unchanged).
int FillListWithDirectory(HWND list, const char* dir, const char* pattern, bool dirs);

// The names FillListWithDirectory would add, in the same order (no list box needed).
// ok, when given, tells whether the directory could be read.
std::vector<std::string> ListDirectory(const char* dir, const char* pattern, bool dirs,
                                       bool* ok = nullptr);

// Whether a file name matches a pattern of '*' (any run of characters) and '?' (any one
// character), compared without regard to case. "*.*" matches every name, with a dot or not.
// A pattern may be a list separated by ';' ("*.png;*.jpg"): a name matches any one of them.
bool MatchFilePattern(const char* pattern, const char* name);
// Whether text holds '*' or '?'.
bool HasWildcards(const char* text);

// The parts of a scroll bar, for drivers and tests that operate it as the mouse would.
enum class ScrollPart { LineUp, LineDown, PageUp, PageDown, Thumb };
// The rectangle of a part of the scroll-bar control bar, in its client coordinates (empty
// when the part has no room, e.g. the page area above a thumb at the top). False when bar is
// not a scroll-bar control.
bool GetScrollPartRect(HWND bar, ScrollPart part, RECT* out);
// Where the middle of the thumb lies when the position is pos (clamped to the range), in the
// bar's client coordinates: dragging the thumb's middle there moves it to pos, or, when the
// range has more positions than the bar has pixels, to the nearest position it can show.
bool GetScrollThumbPoint(HWND bar, int pos, POINT* out);

}  // namespace sys
