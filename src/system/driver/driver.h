// The script driver: the program's automation interface.
//
// A script is a text of commands, one a line (`#` starts a comment, a text argument may be
// written in double quotes with \", \\ and \n). The driver runs the next command whenever the
// program waits for input with nothing left to do: the back-end's Wait calls DriverIdle, in
// whatever loop the program is (main loop, modal dialog, menu, message box). The input a command
// makes (key presses and releases, mouse moves, button presses and releases) is delivered one
// record per idle point, so the program sees it as a person's: a held key is down while the
// program idles between its press and its release. Commands that make no input run one after
// another at the same idle point; `wait` ends the idle point.
//
// Every output is one line (DriverPrint). A script error (unknown command, no
// such window, a number that does not parse, too few arguments) prints `error: TEXT` on
// standard error and ends the program with status 3; at the end of the script the program ends
// at once with status 0. In-process (tests) the same happens without leaving the process: the
// output lines and the error are collected and every loop is made to see WM_QUIT.
//
// Core commands: wait, key, type, move, down, up, click, drag, windows, screenshot, snap,
// pixel, cursor, echo. The other modules add theirs with sys::RegisterDriverCommand.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "system/core/input.h"
#include "system/core/wintypes.h"

namespace sys {

// Exit status after a script error.
constexpr int kScriptErrorStatus = 3;
// After the script has ended in-process, how many more idle points a loop may reach before the
// driver concludes that the loop ignores WM_QUIT (a bug) and aborts.
constexpr int kMaxIdleAfterEnd = 1000;

// ---- Running a script -------------------------------------------------------------------

// Program mode: commands are read from `in` as they are needed (the driver owns it); output
// goes to standard output, a script error exits with status 3, the end exits with status 0.
void StartDriver(std::unique_ptr<std::istream> in);
// Same, reading standard input (not owned).
void StartDriverOnStdin();

// What an in-process run printed.
struct ScriptResult {
    std::vector<std::string> lines;  // every output line, in order
    std::string error;               // the script error without "error: ", empty if none
    int status = 0;                  // 0, or kScriptErrorStatus after an error
};

// In-process mode (tests): starts driving with `script`; the caller then runs any message loop
// (its own or the application's) until it ends; EndScript collects the result, removes any
// WM_QUIT left in the queue and stops driving.
void BeginScript(const std::string& script);
ScriptResult EndScript();
// BeginScript, a plain GetMessage / TranslateMessage / DispatchMessage loop until WM_QUIT
// (the end of the script, an error, or the program quitting first), EndScript.
ScriptResult RunScript(const std::string& script);

// True once the script has ended (its last command run, an error, or nothing to read).
bool ScriptEnded();

// ---- For back-ends and commands ---------------------------------------------------------

// Called by a back-end's Wait when no input is queued. Delivers the next record a command
// made, or runs commands until one makes input or `wait` ends the idle point. Returns whether
// a record was put on the raw input queue. Does nothing (false) when no script is running.
bool DriverIdle();

// Queues input for delivery, one record per idle point (what commands call instead of
// PostInput, so the program sees the records one at a time).
void DriverQueueInput(const InputEvent& e);

// ---- Extending the driver ----------------------------------------------------------------

// A command that a module outside the driver core adds, such as `menu` or `box`. args are the
// words after the command name, quotes removed. Returns an empty string on success or an error
// text (the driver then prints `error: TEXT` and ends with status 3). A command that makes
// input queues it with sys::DriverQueueInput, so that the program gets it one record
// per idle point, as a person's.
using DriverCommand = std::function<std::string(const std::vector<std::string>& args)>;
// Registers a command; call it from a module's static initialisation:
//   static const bool registered = sys::RegisterDriverCommand("box", &BoxCommand);
bool RegisterDriverCommand(const std::string& name, DriverCommand command);
// Prints one line of driver output (standard output, or the test's capture).
void DriverPrint(const std::string& line);
// True while a script is driving the program (headless): message boxes print their line.
bool DriverActive();

// ---- Parsing (used by the driver, open for tests) ----------------------------------------

// Splits a script line into words: blanks separate, a word beginning with a double quote runs
// to the closing quote (escapes \" \\ \n), `#` at the start of a word outside quotes begins a
// comment. Returns false with a reason in *error for an unterminated quote or a bad escape.
bool SplitScriptLine(const std::string& line, std::vector<std::string>* words, std::string* error);
// Writes text as a quoted word for output: "..." with \" \\ and \n.
std::string QuoteText(const std::string& text);
// A whole word as an int (optional sign, decimal digits); false if it is anything else.
bool ParseInt(const std::string& word, int* out);

// A key as the `key` command names it: optional Shift+ / Ctrl+ / Alt+ (any order, any case),
// then a letter, a digit, F1..F12, Enter, Escape, Tab, Space, Insert, Delete, Backspace, Home,
// End, Left, Right, Up, Down, PageUp or PageDown.
struct KeySpec {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    int vk = 0;
    std::uint32_t ch = 0;  // the character the key types with these modifiers, or 0
};
bool ParseKeySpec(const std::string& spec, KeySpec* out);

}  // namespace sys
