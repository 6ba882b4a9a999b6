// Fuzz target: the script parser. Every line is split into words; each word is read as a
// number argument and as a key name, and quoting a word and splitting it again gives the word
// back. Nothing is run, so no input can touch the file system.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "system/driver/driver.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void FuzzWord(const std::string& word) {
    int number = 0;
    const std::string error = sys::ParseNumberArg(word, &number);
    Check(!error.empty() || (number >= -sys::kMaxScriptNumber && number <= sys::kMaxScriptNumber));
    sys::KeySpec key;
    sys::ParseKeySpec(word, &key);
    std::vector<std::string> again;
    std::string why;
    Check(sys::SplitScriptLine(sys::QuoteText(word), &again, &why));
    Check(again.size() == 1 && again[0] == word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> words;
        std::string error;
        if (!sys::SplitScriptLine(line, &words, &error)) {
            Check(!error.empty());
            continue;
        }
        for (const std::string& word : words) {
            FuzzWord(word);
        }
    }
    return 0;
}
