// Help: WinHelp and the help window.
//
// A help file is UTF-8 text. A line "= Title" starts a topic; the first topic is the index.
// "[[Title]]" in a topic's text is a link to the topic of that title. Every other line is a
// paragraph, wrapped to the window's width; an empty line leaves a gap.
//
// The help window shows one topic at a time with a vertical scroll bar; a click on a link
// follows it, Backspace or the Back button goes back, the Contents button shows the index,
// Escape (or the system Close) closes the window. Its caption is "Help - TITLE". It opens
// below the owner's caption, so the owner's caption boxes stay reachable, and beside the window
// the user asked about (the one with the focus) when the screen has room for that.
#pragma once

#include <string>

#include "system/core/wintypes.h"

enum : UINT { HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003 };

// HELP_INDEX: opens the help window (or brings it to the front) at the index topic of file.
// A relative file is looked for beside the executable, then in the installed data directory;
// when it cannot be read the window says so. HELP_QUIT closes the window. Returns TRUE when
// the command was understood.
BOOL WinHelp(HWND owner, LPCSTR file, UINT command, DWORD data);

namespace sys {
constexpr const char* kHelpClass = "TarvikHelp";
constexpr int kHelpWidth = 480;  // pixels, the window's first size
constexpr int kHelpHeight = 420;
constexpr int kHelpMargin = 8;  // pixels around the text
// The row of buttons above the text: Back and Contents.
constexpr int kHelpBarHeight = 30;
constexpr int kHelpBackId = 780;
constexpr int kHelpContentsId = 781;

// The help window, or null when none is open.
HWND HelpWindow();
// The title of the topic shown, or "" when no help window is open.
std::string HelpTopicTitle();
// The screen point at the middle of the first visible link to title in the shown topic; false
// when there is none (tests and the driver click there).
bool HelpLinkPoint(const std::string& title, POINT* screen);
// Registers the help window's class (called from RegisterSystemClasses). Idempotent.
void RegisterHelpClass();
}  // namespace sys
