// The script driver: line parsing, key names, numbers, the input records commands make and
// their delivery one per idle point, `wait`, script errors and registered commands.
#include "system/driver/driver.h"
#include "system/core/keys.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/headless.h"

namespace {

using Kind = sys::InputEvent::Kind;

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(ScriptLineTest, SplitsWordsQuotesAndComments) {
    // A # starts a comment only where a word could begin: "a#b" stays one word, and a # within
    // quotes is text. An empty pair of quotes gives an empty word, not no word. The carriage
    // return in the last case is dropped, so scripts with CRLF line ends split the same way.
    const SplitCase cases[] = {
        {"", {}},
        {"   # only a comment", {}},
        {"click 10  20\tright", {"click", "10", "20", "right"}},
        {"echo \"two words\" after", {"echo", "two words", "after"}},
        {"echo \"q\\\"b\\\\s\\nn\"", {"echo", "q\"b\\s\nn"}},
        {"echo \"# not a comment\" # a comment", {"echo", "# not a comment"}},
        {"echo a#b", {"echo", "a#b"}},
        {"echo \"\"", {"echo", ""}},
        {"wait\r", {"wait"}},
    };
    for (const SplitCase& c : cases) {
        // New for each case, so the result doesn't depend on whether SplitScriptLine clears what
        // it is given.
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(sys::SplitScriptLine(c.line, &words, &error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(ScriptLineTest, RejectsUnterminatedQuotesAndBadEscapes) {
    // The second line fails because \t is not an accepted escape. The third ends in a backslash
    // with nothing after it to escape.
    for (const char* line : {"echo \"open", "echo \"a\\tb\"", "echo \"ends in \\"}) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(sys::SplitScriptLine(line, &words, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(ScriptLineTest, QuoteTextIsTheInverseOfSplitting) {
    // Holds a quote, a backslash and a newline, which need escaping, and spaces, which would split
    // an unquoted word. All of it must come back as the one word after echo.
    const std::string text = "a \"b\" \\c\nd";
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(sys::SplitScriptLine("echo " + sys::QuoteText(text), &words, &error));
    EXPECT_EQ(words, (std::vector<std::string>{"echo", text}));
}

TEST(ScriptLineTest, ParseIntTakesWholeWordsOnly) {
    int n = 0;
    EXPECT_TRUE(sys::ParseInt("-12", &n));
    EXPECT_EQ(n, -12);
    EXPECT_TRUE(sys::ParseInt("+7", &n));
    EXPECT_EQ(n, 7);
    // Leading blanks and hex prefixes are refused, although strtol can accept both. 99999999999
    // doesn't fit in a 32-bit int and must be reported as a failure, not cut down to some other
    // number.
    for (const char* bad : {"", "-", "+", "1x", " 1", "0x10", "99999999999", "1.5"}) {
        EXPECT_FALSE(sys::ParseInt(bad, &n)) << bad;
    }
}

// vk is the key itself and ch the character its press carries, with 0 for a key that types
// nothing.
struct KeyCase {
    const char* spec;
    int vk;
    std::uint32_t ch;
    bool shift, ctrl, alt;
};

TEST(KeySpecTest, NamesModifiersAndTheCharacterTyped) {
    // The case of the letter in the spec doesn't matter: "A" types 'a', and only Shift+ makes it a
    // capital. Ctrl turns a letter into its place in the alphabet, so O gives 15 and Z gives 26,
    // even with Shift. Alt leaves no character, which is why Alt+Space has 0 where Space has 32.
    // Modifier and key names may be written in lower case too.
    const KeyCase cases[] = {
        {"a", 'A', 'a', false, false, false},
        {"A", 'A', 'a', false, false, false},
        {"Shift+a", 'A', 'A', true, false, false},
        {"Ctrl+O", 'O', 15, false, true, false},
        {"ctrl+shift+z", 'Z', 26, true, true, false},
        {"Alt+F", 'F', 0, false, false, true},
        {"7", '7', '7', false, false, false},
        {"F1", VK_F1, 0, false, false, false},
        {"Shift+F12", VK_F12, 0, true, false, false},
        {"Enter", VK_RETURN, 13, false, false, false},
        {"escape", VK_ESCAPE, 27, false, false, false},
        {"Tab", VK_TAB, 9, false, false, false},
        {"Backspace", VK_BACK, 8, false, false, false},
        {"Space", VK_SPACE, 32, false, false, false},
        {"Alt+Space", VK_SPACE, 0, false, false, true},
        {"PageDown", VK_NEXT, 0, false, false, false},
        {"Delete", VK_DELETE, 0, false, false, false},
        {"Left", VK_LEFT, 0, false, false, false},
    };
    for (const KeyCase& c : cases) {
        sys::KeySpec key;
        ASSERT_TRUE(sys::ParseKeySpec(c.spec, &key)) << c.spec;
        EXPECT_EQ(key.vk, c.vk) << c.spec;
        EXPECT_EQ(key.ch, c.ch) << c.spec;
        EXPECT_EQ(key.shift, c.shift) << c.spec;
        EXPECT_EQ(key.ctrl, c.ctrl) << c.spec;
        EXPECT_EQ(key.alt, c.alt) << c.spec;
    }
}

TEST(KeySpecTest, RejectsUnknownKeys) {
    // F0 and F13 lie just outside the accepted F1 to F12. "Shift+" has a modifier but no key, and
    // "ab" is neither a single character nor a key name.
    for (const char* bad : {"", "F0", "F13", "F1x", "Hyper+a", "Shift+", "ab", "+", "Ctrl++"}) {
        sys::KeySpec key;
        EXPECT_FALSE(sys::ParseKeySpec(bad, &key)) << bad;
    }
}

// Steps the driver by hand, as the back-end's Wait would, and collects the records it hands
// over. Each idle point must deliver exactly one record until the script's input is used up.
class DriverInputTest : public HeadlessTest {
  protected:
    // Each DriverIdle call runs the script until a record is queued, and TakeAllInput empties the
    // queue before the next call, so a command that queued two at once would show up here. The
    // loop stops when DriverIdle returns false. A wait also makes it do that, so a script with
    // commands after a wait can't be used here.
    std::vector<sys::InputEvent> Records(const std::string& script) {
        sys::BeginScript(script);
        std::vector<sys::InputEvent> out;
        while (sys::DriverIdle()) {
            std::vector<sys::InputEvent> got = TakeAllInput();
            EXPECT_EQ(got.size(), 1u) << "one record per idle point";
            out.insert(out.end(), got.begin(), got.end());
        }
        // Asked before EndScript, while the script is still the current one. It holds for scripts
        // stopped by an error as well as for those that ran to their end.
        EXPECT_TRUE(sys::ScriptEnded());
        result_ = sys::EndScript();
        return out;
    }
    // What the latest Records call left: output lines, error and status. The next call overwrites
    // it.
    sys::ScriptResult result_;
};

// button only counts for mouse records; the tests name it where they expect the right button and
// leave it at 0 elsewhere.
struct Rec {
    Kind kind;
    int a, b;  // key: vk, ch; mouse: x, y
    int button = 0;
};

void ExpectRecords(const std::vector<sys::InputEvent>& got, const std::vector<Rec>& want,
                   const std::string& what) {
    // Leaves the function before the loop can index past the shorter list. It returns only from
    // this helper, so the calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << what << " record " << i;
        // The expected kind decides which fields are compared: vk and ch for keys, x, y and button
        // for the mouse.
        bool key = want[i].kind == Kind::KeyDown || want[i].kind == Kind::KeyUp;
        EXPECT_EQ(key ? got[i].vk : got[i].x, want[i].a) << what << " record " << i;
        EXPECT_EQ(key ? int(got[i].ch) : got[i].y, want[i].b) << what << " record " << i;
        if (!key) {
            EXPECT_EQ(got[i].button, want[i].button) << what << " record " << i;
        }
    }
}

TEST_F(DriverInputTest, KeysPressModifiersFirstAndReleaseThemLast) {
    // Modifiers come up in the reverse of the order they went down, so O is both pressed and
    // released while they are held. Only the press of O carries a character, 15 for Ctrl+O; the
    // releases carry 0.
    ExpectRecords(Records("key Ctrl+Shift+O"),
                  {{Kind::KeyDown, VK_CONTROL, 0},
                   {Kind::KeyDown, VK_SHIFT, 0},
                   {Kind::KeyDown, 'O', 15},
                   {Kind::KeyUp, 'O', 0},
                   {Kind::KeyUp, VK_SHIFT, 0},
                   {Kind::KeyUp, VK_CONTROL, 0}},
                  "Ctrl+Shift+O");
    ExpectRecords(Records("key Alt+F4"),
                  {{Kind::KeyDown, VK_MENU, 0},
                   {Kind::KeyDown, VK_F4, 0},
                   {Kind::KeyUp, VK_F4, 0},
                   {Kind::KeyUp, VK_MENU, 0}},
                  "Alt+F4");
}

TEST_F(DriverInputTest, TypeCarriesEachCharacterInItsKeyRecords) {
    // The key code is that of the letter key, while ch keeps the case as typed, so 'i' has the key
    // 'I'. The capital H gets no Shift records around it. The full stop has no key code here and
    // is delivered by its character alone, and the newline is typed as Enter with character 13.
    ExpectRecords(Records("type \"Hi .\\n\""),
                  {{Kind::KeyDown, 'H', 'H'},
                   {Kind::KeyUp, 'H', 0},
                   {Kind::KeyDown, 'I', 'i'},
                   {Kind::KeyUp, 'I', 0},
                   {Kind::KeyDown, VK_SPACE, ' '},
                   {Kind::KeyUp, VK_SPACE, 0},
                   {Kind::KeyDown, 0, '.'},
                   {Kind::KeyUp, 0, 0},
                   {Kind::KeyDown, VK_RETURN, 13},
                   {Kind::KeyUp, VK_RETURN, 0}},
                  "type");
}

TEST_F(DriverInputTest, MouseCommandsMoveThereFirstOnlyWhenElsewhere) {
    // The position carries over from one command to the next. The second click is already at 5 6
    // and needs no move, "down 7 8" makes one first, and "move 7 8" then gives no record at all.
    // So six commands make nine records.
    ExpectRecords(Records("click 5 6\nclick 5 6 right\ndown 7 8\nup 7 8\nmove 7 8\nmove 1 2"),
                  {{Kind::MouseMove, 5, 6},
                   {Kind::ButtonDown, 5, 6},
                   {Kind::ButtonUp, 5, 6},
                   {Kind::ButtonDown, 5, 6, sys::InputEvent::Right},
                   {Kind::ButtonUp, 5, 6, sys::InputEvent::Right},
                   {Kind::MouseMove, 7, 8},
                   {Kind::ButtonDown, 7, 8},
                   {Kind::ButtonUp, 7, 8},
                   {Kind::MouseMove, 1, 2}},
                  "mouse");
}

TEST_F(DriverInputTest, MouseInputOfOtherCommandsCountsWhereTheMouseIs) {
    // A static initializer runs once per process, so the name isn't registered again if the test
    // is repeated.
    static const bool registered =
        sys::RegisterDriverCommand("testmoveaway", [](const std::vector<std::string>&) {
            sys::InputEvent e;
            e.kind = Kind::MouseMove;
            e.x = 9;
            e.y = 9;
            // Queued through the driver, which thereby learns the new position. The empty string
            // returned next reports success.
            sys::DriverQueueInput(e);
            return std::string();
        });
    ASSERT_TRUE(registered);
    // Both clicks name 5 6, yet the second needs a move of its own because the mouse was taken to
    // 9 9 in between. If the driver remembered only its own mouse commands, the fifth record would
    // be missing.
    ExpectRecords(Records("click 5 6\ntestmoveaway\nclick 5 6"),
                  {{Kind::MouseMove, 5, 6},
                   {Kind::ButtonDown, 5, 6},
                   {Kind::ButtonUp, 5, 6},
                   {Kind::MouseMove, 9, 9},
                   {Kind::MouseMove, 5, 6},
                   {Kind::ButtonDown, 5, 6},
                   {Kind::ButtonUp, 5, 6}},
                  "after another command's move");
}

TEST_F(DriverInputTest, DragMovesInOnePixelStepsAlongTheLine) {
    struct DragCase {
        POINT from, to;
    };
    // A flat line, a steep one that runs backwards in x, and one of no length.
    for (DragCase c :
         {DragCase{{10, 10}, {17, 13}}, DragCase{{30, 5}, {28, 12}}, DragCase{{4, 4}, {4, 4}}}) {
        char script[80];
        std::snprintf(script, sizeof script, "drag %d %d %d %d", c.from.x, c.from.y, c.to.x,
                      c.to.y);
        std::vector<sys::InputEvent> got = Records(script);
        // Even a drag of no length makes three records: the move to the start, the press and the
        // release. The indexing below relies on that.
        ASSERT_GE(got.size(), 3u) << script;
        EXPECT_EQ(got[1].kind, Kind::ButtonDown) << script;
        EXPECT_EQ(got.back().kind, Kind::ButtonUp) << script;
        EXPECT_EQ(got.back().x, c.to.x) << script;
        EXPECT_EQ(got.back().y, c.to.y) << script;
        // Between the press and the release: moves of one pixel each, as many as the longer
        // side of the line.
        POINT at = c.from;
        // Begins after the opening move and the press, and stops short of the last record, the
        // release.
        for (std::size_t i = 2; i + 1 < got.size(); ++i) {
            ASSERT_EQ(got[i].kind, Kind::MouseMove) << script;
            EXPECT_LE(std::abs(got[i].x - at.x), 1) << script;
            EXPECT_LE(std::abs(got[i].y - at.y), 1) << script;
            at = {got[i].x, got[i].y};
        }
        // From 10 10 to 17 13 the sides are 7 and 3, so 7 moves are due and got holds 10 records.
        // The 3 taken off are the opening move, the press and the release.
        std::size_t steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        EXPECT_EQ(got.size() - 3, steps) << script;
    }
}

TEST_F(DriverInputTest, WaitEndsTheIdlePointAndCommandsWithoutInputShareOne) {
    sys::BeginScript("echo one\necho two\nwait\necho three");
    // Neither echo makes input, so both run within this one call. The wait then ends it, and it
    // returns false although "echo three" is still to come.
    EXPECT_FALSE(sys::DriverIdle());
    EXPECT_FALSE(sys::ScriptEnded());
    // Ending a script early still hands over the lines printed so far.
    sys::ScriptResult partial = sys::EndScript();
    EXPECT_EQ(partial.lines, Lines({"one", "two"}));
}

TEST_F(DriverInputTest, ScriptErrorsStopTheScriptWithStatusThree) {
    struct ErrorCase {
        const char* script;
        const char* error;
    };
    const ErrorCase cases[] = {
        {"frob", "line 1: unknown command \"frob\""},
        {"echo ok\n\nclick 1 x", "line 3: not a number: \"x\""},
        {"click 1", "line 1: too few arguments: 2 coordinates expected"},
        {"drag 1 2 3", "line 1: too few arguments: 4 coordinates expected"},
        {"key Hyper+a", "line 1: unknown key \"Hyper+a\""},
        {"key", "line 1: key takes one key, e.g. key Ctrl+O"},
        {"click 1 1 sideways",
         "line 1: unexpected \"sideways\" (expected right or in \"CAPTION\")"},
        {"click 1 1 in \"No such\"",
         "line 1: no visible window with a caption beginning \"No such\""},
        {"echo \"open", "line 1: quoted text without its closing quote"},
        {"pixel 9999 0", "line 1: pixel 9999 0 is off the screen"},
    };
    for (const ErrorCase& c : cases) {
        std::vector<sys::InputEvent> got = Records(std::string(c.script) + "\necho never");
        // A command that fails queues nothing, not even the move for "click 1 1 sideways", whose
        // coordinates are good.
        EXPECT_TRUE(got.empty()) << c.script;
        EXPECT_EQ(result_.error, c.error) << c.script;
        EXPECT_EQ(result_.status, sys::kScriptErrorStatus) << c.script;
        // The second case prints "ok" before it fails, so lines needn't be empty. Only the echo
        // added after the faulty line must not have run.
        for (const std::string& line : result_.lines) {
            EXPECT_NE(line, "never") << c.script;
        }
    }
}

TEST_F(DriverInputTest, RegisteredCommandsGetTheirWordsAndReportErrors) {
    // Static because the registered function can be called after this test body has returned, and
    // a static can be used in it without a capture.
    static std::vector<std::string> seen;
    static const bool registered = sys::RegisterDriverCommand(
        "testprobe", [](const std::vector<std::string>& args) -> std::string {
            seen = args;
            // An empty string means success. Other text becomes the script's error, with the line
            // number put in front, as the last check shows.
            return args.empty() ? "testprobe needs a word" : "";
        });
    ASSERT_TRUE(registered);
    Records("testprobe \"Popup>Item\" 2");
    // The command's own name is not among its arguments, and the quotes are already gone.
    EXPECT_EQ(seen, (std::vector<std::string>{"Popup>Item", "2"}));
    EXPECT_EQ(result_.status, 0);
    Records("testprobe");
    EXPECT_EQ(result_.error, "line 1: testprobe needs a word");
}

TEST_F(DriverInputTest, OutputLinesAreCollectedAndTheEndIsStatusZero) {
    // echo joins its words with single spaces, so the gap between hello and world shrinks to one,
    // while the blanks within quotes are kept.
    std::vector<sys::InputEvent> got = Records("# a comment\necho hello   world\necho \"x  y\"");
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(result_.lines, Lines({"hello world", "x  y"}));
    EXPECT_EQ(result_.status, 0);
    EXPECT_EQ(result_.error, "");
}

TEST(DriverProgramTest, TheProgramExitsWithTheScriptsStatus) {
    // A script started by StartDriver ends the whole process when it is over, which is the only
    // way out of this endless loop. EXPECT_EXIT runs it in a child process, so the test program
    // itself lives on.
    auto run = [](const char* script) {
        sys::StartDriver(std::make_unique<std::istringstream>(script));
        while (true) {
            sys::DriverIdle();
        }
    };
    EXPECT_EXIT(run("echo fine"), ::testing::ExitedWithCode(0), "");
    // The last argument is matched against the child's standard error, so the message has to go
    // there and not to standard output.
    EXPECT_EXIT(run("echo fine\nbogus 1"), ::testing::ExitedWithCode(sys::kScriptErrorStatus),
                "error: line 2: unknown command \"bogus\"");
}

}  // namespace
