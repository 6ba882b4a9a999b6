// The script driver's engine: reading commands, running them at idle points, delivering the
// input they make one record at a time, output and the end of a script.
#include "system/driver/driver.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>

#include "system/driver/driver_internal.h"

namespace sys {

namespace {

// Runs a script at the program's idle points. DriverIdle posts one queued input event per call;
// with the queue empty it runs lines until one queues input, `wait` returns the idle point or the
// script ends. Commands come from one registry and report failure by returning a text. In program
// mode the end exits the process; in-process, BeginScript and EndScript enclose the run, output is
// collected and the message loops are told to quit.
enum class Mode { Off, Program, InProcess };

struct DriverState {
    Mode mode = Mode::Off;
    // Null when the script comes from std::cin, which is not ours to delete.
    std::unique_ptr<std::istream> owned;
    std::istream* in = nullptr;
    int lineNumber = 0;
    std::deque<InputEvent> pending;  // made by commands, not yet delivered
    bool idleEnds = false;           // `wait` ran: give the idle point back to the program
    bool mouseKnown = false;         // where the input queued so far leaves the mouse
    // Meaningful only while mouseKnown is set.
    POINT mouse;
    bool ended = false;
    int idleAfterEnd = 0;
    ScriptResult result;
};

DriverState& State() {
    static DriverState state;
    return state;
}

// Kept apart from DriverState, so the commands survive the reset between scripts.
std::map<std::string, DriverCommand>& Commands() {
    static std::map<std::string, DriverCommand> commands;
    return commands;
}

std::string WaitCommand(const std::vector<std::string>&) {
    // Only sets a flag; DriverIdle acts on it once the pending input is delivered.
    State().idleEnds = true;
    return "";
}

std::string EchoCommand(const std::vector<std::string>& args) {
    DriverPrint(driver::JoinWords(args, 0));
    return "";
}

void RegisterCoreCommands() {
    static bool done = false;
    // A second script in the same process comes through here again, and registering a name twice
    // would trip the assertion.
    if (done) {
        return;
    }
    done = true;
    RegisterDriverCommand("wait", &WaitCommand);
    RegisterDriverCommand("echo", &EchoCommand);
    driver::RegisterInputCommands();
    driver::RegisterWindowCommands();
    driver::RegisterDialogCommands();
}

// The script is over, normally (error empty) or by a script error.
void EndScriptWith(const std::string& error) {
    DriverState& s = State();
    // Flushed before the error goes to stderr, so the output comes first.
    std::fflush(stdout);
    if (s.mode == Mode::Program) {
        if (!error.empty()) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            std::exit(kScriptErrorStatus);
        }
        std::exit(0);
    }
    s.ended = true;
    // Input not yet delivered is dropped with the script.
    s.pending.clear();
    s.result.error = error;
    s.result.status = error.empty() ? 0 : kScriptErrorStatus;
    driver::QuitLoops();
}

// Runs one script line; returns an error text or "".
std::string RunLine(const std::string& line) {
    std::vector<std::string> words;
    std::string error;
    if (!SplitScriptLine(line, &words, &error)) {
        return error;
    }
    // Blank lines do nothing, yet still count for the line number in errors.
    if (words.empty()) {
        return "";
    }
    auto found = Commands().find(words[0]);
    if (found == Commands().end()) {
        return "unknown command " + QuoteText(words[0]);
    }
    words.erase(words.begin());
    return found->second(words);
}

void Start(Mode mode, std::unique_ptr<std::istream> owned, std::istream* in) {
    RegisterCoreCommands();
    DriverState& s = State();
    // Clears what an earlier script left, so it must come before the new fields are set.
    s = DriverState{};
    s.mode = mode;
    s.owned = std::move(owned);
    s.in = in;
}

// After the end in-process: every loop still running must see WM_QUIT.
void IdleAfterEnd() {
    DriverState& s = State();
    ++s.idleAfterEnd;
    // QuitLoops is repeated at each idle point because nested loops may each need their own
    // WM_QUIT. The count stops a loop that ignores it from spinning forever.
    assert(s.idleAfterEnd < kMaxIdleAfterEnd &&
           "a message loop keeps waiting after the script ended: it must end on WM_QUIT");
    driver::QuitLoops();
}

}  // namespace

namespace driver {
// Where the mouse will be once the queued input is delivered. out is written even when the result
// is false.
bool QueuedMousePosition(POINT* out) {
    *out = State().mouse;
    return State().mouseKnown;
}

std::string JoinWords(const std::vector<std::string>& words, std::size_t first) {
    std::string out;
    for (std::size_t i = first; i < words.size(); ++i) {
        // From "a", "b", "c" with first 1 this makes "b c"; a first past the end gives "".
        out += (i > first ? " " : "") + words[i];
    }
    return out;
}
}  // namespace driver

bool RegisterDriverCommand(const std::string& name, DriverCommand command) {
    assert(command && "RegisterDriverCommand: the command function is empty");
    // emplace leaves an existing entry alone, so with assertions off a duplicate name returns
    // false and the old command stays.
    bool added = Commands().emplace(name, std::move(command)).second;
    assert(added && "RegisterDriverCommand: a command of that name is registered already");
    return added;
}

void DriverPrint(const std::string& line) {
    if (State().mode == Mode::InProcess) {
        State().result.lines.push_back(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line so that a reader on a pipe sees each line at once.
    std::fflush(stdout);
}

bool DriverActive() {
    return State().mode != Mode::Off;
}

void StartDriver(std::unique_ptr<std::istream> in) {
    assert(in && "StartDriver: pass the stream the script is read from");
    // Taken before the move, which leaves in null.
    std::istream* raw = in.get();
    Start(Mode::Program, std::move(in), raw);
}

void StartDriverOnStdin() {
    Start(Mode::Program, nullptr, &std::cin);
}

void BeginScript(const std::string& script) {
    assert(State().mode == Mode::Off && "BeginScript: a script is running already; EndScript it");
    Start(Mode::InProcess, std::make_unique<std::istringstream>(script), nullptr);
    // The stream exists only inside the state by now, so the reading pointer is set afterwards.
    State().in = State().owned.get();
}

ScriptResult EndScript() {
    // A WM_QUIT left over from this script would end the next message loop at once.
    driver::DropQuitMessages();
    ScriptResult result = std::move(State().result);
    State() = DriverState{};
    return result;
}

bool ScriptEnded() {
    return State().ended;
}

void DriverQueueInput(const InputEvent& e) {
    DriverState& s = State();
    s.pending.push_back(e);
    // Tracked when queued, not when delivered, so a later command can build on the position.
    bool mouse = e.kind == InputEvent::Kind::MouseMove || e.kind == InputEvent::Kind::ButtonDown ||
                 e.kind == InputEvent::Kind::ButtonUp || e.kind == InputEvent::Kind::Wheel;
    if (mouse) {
        s.mouseKnown = true;
        s.mouse = POINT{e.x, e.y};
    }
}

// Returns true when it has posted an event, and false when the program should go on idling or the
// driver is off or ended.
bool DriverIdle() {
    DriverState& s = State();
    if (s.mode == Mode::Off) {
        return false;
    }
    if (s.ended) {
        IdleAfterEnd();
        return false;
    }
    while (!s.ended) {
        if (!s.pending.empty()) {
            PostInput(s.pending.front());
            s.pending.pop_front();
            return true;
        }
        // Tested only with the queue empty, so input queued before `wait` reaches the program
        // first.
        if (s.idleEnds) {
            s.idleEnds = false;
            return false;
        }
        std::string line;
        if (!std::getline(*s.in, line)) {
            EndScriptWith("");
            break;
        }
        ++s.lineNumber;
        std::string error = RunLine(line);
        if (!error.empty()) {
            EndScriptWith("line " + std::to_string(s.lineNumber) + ": " + error);
        }
    }
    return false;
}

}  // namespace sys
