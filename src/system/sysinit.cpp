// Command-line options and start-up.
#include "system/sysinit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "system/driver/driver.h"

namespace sys {

namespace {

// Splits at the first 'x', so "800x600" gives 800 and 600. The range tests follow both ParseInt
// calls in the && chain, so they read *w and *h only once both halves have parsed. ParseInt writes
// straight into the caller's fields, so a size refused for its range has already replaced the
// defaults.
bool ParseSize(const std::string& text, int* w, int* h) {
    std::size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), w) &&
           ParseInt(text.substr(x + 1), h) && *w >= kMinScreenSide && *h >= kMinScreenSide &&
           *w <= kMaxScreenSide && *h <= kMaxScreenSide;
}

// Handles an option that takes a value; returns an error text or "".
std::string TakeValue(const std::string& option, const std::string& value, Options* out) {
    if (option == "--script") {
        out->haveScript = true;
        out->script = value;
        return "";
    }
    if (option == "--screen") {
        return ParseSize(value, &out->screenWidth, &out->screenHeight)
                   ? ""
                   : "--screen wants WIDTHxHEIGHT, each " + std::to_string(kMinScreenSide) +
                         " to " + std::to_string(kMaxScreenSide) + ", not \"" + value + "\"";
    }
    // Reached by elimination: whatever is neither --script nor --screen is read as the scale. An
    // option added to TakesValue therefore needs its own branch above this line.
    return ParseInt(value, &out->scale) && out->scale >= 1 && out->scale <= kMaxScale
               ? ""
               : "--scale wants a whole number 1 to " + std::to_string(kMaxScale) + ", not \"" +
                     value + "\"";
}

bool TakesValue(const std::string& arg) {
    return arg == "--script" || arg == "--screen" || arg == "--scale";
}

// Never returns, and callers lean on that: StartDriverFor goes on to use the file it has just
// tested, and the Error case in ParseOptions has no break.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "tarvik: %s\n", message.c_str());
    std::exit(kStartErrorStatus);
}

void StartDriverFor(const Options& options) {
    if (!options.haveScript) {
        // Headless with no script: there is no input to wait for, so the program ends at
        // its first idle point, as at the end of an empty script.
        if (options.headless) {
            StartDriver(std::make_unique<std::istringstream>(""));
        }
        return;
    }
    if (options.script == "-") {
        StartDriverOnStdin();
        return;
    }
    auto file = std::make_unique<std::ifstream>(options.script);
    // Tested while the stream is still owned here; after the move below, the driver owns it.
    if (!*file) {
        Fail("cannot read the script " + options.script);
    }
    StartDriver(std::move(file));
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& args, Options* out,
                           std::string* message) {
    *out = Options{};
    // Arguments are read left to right and the first one that settles the result wins: "--help
    // --bad" gives Help, "--bad --help" gives Error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            return ParseResult::Help;
        }
        if (arg == "--version") {
            return ParseResult::Version;
        }
        if (arg == "--headless") {
            out->headless = true;
        } else if (TakesValue(arg)) {
            // The next argument is taken as the value even when it starts with a dash, which is
            // what lets "--script -" through. The ++i below steps over it, so it is not read again
            // as an option or a picture.
            if (i + 1 >= args.size()) {
                *message = arg + " needs a value";
                return ParseResult::Error;
            }
            *message = TakeValue(arg, args[++i], out);
            if (!message->empty()) {
                return ParseResult::Error;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            *message = "unknown option " + arg;
            return ParseResult::Error;
        } else {
            // A lone "-" and an empty argument also land here, since the option test above wants a
            // dash and at least one more character.
            out->files.push_back(arg);
        }
    }
    return ParseResult::Run;
}

// The default size and the scale range are typed into the text by hand, so a change to kMaxScale
// or the default screen constants must be repeated here.
std::string Usage() {
    return "usage: tarvik [options] [PICTURE.bmp ...]\n"
           "  --headless        no display; input comes from the script\n"
           "  --script FILE     run the commands of FILE (- reads standard input)\n"
           "  --screen WxH      screen size in pixels (default 1024x768)\n"
           "  --scale N         show each screen pixel as N x N (1 to 8)\n"
           "  --help            this text\n"
           "  --version         the program's version\n";
}

Options ParseOptions(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string message;
    switch (ParseArguments(args, &options, &message)) {
        case ParseResult::Help:
            std::fputs(Usage().c_str(), stdout);
            std::exit(0);
        case ParseResult::Version:
            std::printf("Tarvik %s\n", TARVIK_VERSION);
            std::exit(0);
        case ParseResult::Error:
            Fail(message + " (see tarvik --help)");
        case ParseResult::Run:
            break;
    }
    return options;
}

void StartSystemWith(const Options& options, DisplayFactory display) {
    CreateScreen(options.screenWidth, options.screenHeight);
    if (options.headless) {
        SetBackend(CreateHeadlessBackend());
    } else {
        // A null factory and a factory that returns null both leave backend empty, so a build
        // without a display and a display that fails to open share one error path.
        std::unique_ptr<Backend> backend = display ? display(options.scale) : nullptr;
        if (!backend) {
            Fail("no display available; use --headless (with --script) to run without one");
        }
        SetBackend(std::move(backend));
    }
    StartDriverFor(options);
}

}  // namespace sys
