// Parsing of script lines, numbers and key names.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "system/core/keys.h"
#include "system/driver/driver.h"

namespace sys {

namespace {

// Turns script text into words, numbers and key descriptions, and text back into a quoted word.
// SplitScriptLine walks the line once and hands a word that opens with a quote to ReadQuoted,
// which moves the same index on. ParseKeySpec takes the modifiers before the key name, because the
// character a key types depends on them. No state is kept between calls, and failure is a false
// result. A carriage return counts as a blank, so lines ending in CR LF split like others.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads a quoted word starting after its opening quote at line[*pos]; leaves *pos after the
// closing quote.
bool ReadQuoted(const std::string& line, std::size_t* pos, std::string* word, std::string* error) {
    // Works on a copy of *pos, which is stored back only on success; after a failure *word may
    // hold part of the text.
    std::size_t i = *pos;
    while (i < line.size() && line[i] != '"') {
        if (line[i] != '\\') {
            *word += line[i++];
            continue;
        }
        // A backslash at the very end of the line yields '\0' here and so ends as a bad escape
        // instead of a read past the text.
        char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (next == '"' || next == '\\') {
            *word += next;
        } else if (next == 'n') {
            *word += '\n';
        } else {
            *error = "bad escape in quoted text (use \\\", \\\\ or \\n)";
            return false;
        }
        // Skipping both characters keeps an escaped quote from being taken for the closing one.
        i += 2;
    }
    if (i >= line.size()) {
        *error = "quoted text without its closing quote";
        return false;
    }
    *pos = i + 1;
    return true;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

struct NamedKey {
    const char* name;  // lower case
    int vk;
    std::uint32_t ch;
};

// Names must be lower case to match the lowered input. The plus key needs a word because `+`
// itself separates modifiers, as in Ctrl+plus.
constexpr NamedKey kNamedKeys[] = {
    {"enter", VK_RETURN, 13},   {"escape", VK_ESCAPE, 27},    {"tab", VK_TAB, 9},
    {"space", VK_SPACE, 32},    {"insert", VK_INSERT, 0},     {"delete", VK_DELETE, 0},
    {"backspace", VK_BACK, 8},  {"home", VK_HOME, 0},         {"end", VK_END, 0},
    {"left", VK_LEFT, 0},       {"right", VK_RIGHT, 0},       {"up", VK_UP, 0},
    {"down", VK_DOWN, 0},       {"pageup", VK_PRIOR, 0},      {"pagedown", VK_NEXT, 0},
    {"plus", VK_OEM_PLUS, '+'}, {"minus", VK_OEM_MINUS, '-'},
};

// Takes the modifier prefixes off *rest; false on an unknown prefix.
bool TakeModifiers(std::string* rest, KeySpec* out) {
    std::size_t plus;
    // "Ctrl+Shift+a" loses "Ctrl+", then "Shift+", and leaves "a". A leading `+` stops the loop
    // and is left for ParseKeyName, which rejects it.
    while ((plus = rest->find('+')) != std::string::npos && plus > 0) {
        std::string mod = Lower(rest->substr(0, plus));
        if (mod == "shift") {
            out->shift = true;
        } else if (mod == "ctrl") {
            out->ctrl = true;
        } else if (mod == "alt") {
            out->alt = true;
        } else {
            return false;
        }
        rest->erase(0, plus + 1);
    }
    return true;
}

// The character a letter or digit key types: Shift chooses the case, Ctrl+letter gives the
// control codes 1..26, and Ctrl or Alt with anything else types nothing (Alt goes to menus).
std::uint32_t CharOfKey(char key, const KeySpec& mods) {
    // Tested first, so Ctrl+Alt with a letter types nothing either.
    if (mods.alt) {
        return 0;
    }
    if (std::isalpha(static_cast<unsigned char>(key))) {
        // For C the index is 2, so Ctrl+C gives 3. The case written in the script does not count:
        // `key A` types 'a' and `key Shift+a` types 'A'.
        int index = std::toupper(static_cast<unsigned char>(key)) - 'A';
        if (mods.ctrl) {
            return std::uint32_t(index + 1);
        }
        return std::uint32_t((mods.shift ? 'A' : 'a') + index);
    }
    return mods.ctrl ? 0 : std::uint32_t(key);
}

bool ParseKeyName(const std::string& name, KeySpec* out) {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        out->vk = std::toupper(static_cast<unsigned char>(name[0]));
        out->ch = CharOfKey(name[0], *out);
        return true;
    }
    std::string lower = Lower(name);
    int f = 0;
    // The digit test refuses a sign, which ParseInt would accept. A lone "f" never gets here, as
    // it was taken as a letter key above.
    if (lower.size() >= 2 && lower[0] == 'f' && ParseInt(lower.substr(1), &f) && f >= 1 &&
        f <= 12 && std::isdigit(static_cast<unsigned char>(lower[1]))) {
        out->vk = VK_F1 + f - 1;
        return true;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (lower == key.name) {
            out->vk = key.vk;
            // With Alt or Ctrl these keys type nothing.
            out->ch = (out->alt || out->ctrl) ? 0 : key.ch;
            return true;
        }
    }
    return false;
}

}  // namespace

bool SplitScriptLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        // Tested only where a word would start, so `a#b` stays one word. A blank or comment line
        // succeeds with no words.
        if (i >= line.size() || line[i] == '#') {
            return true;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            if (!ReadQuoted(line, &i, &word, error)) {
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) {
                word += line[i++];
            }
        }
        // An empty quoted word is kept, so `""` still counts as an argument.
        words->push_back(std::move(word));
    }
}

// Escapes what ReadQuoted unescapes, so the text reads back unchanged and a new line cannot break
// the one-line output.
std::string QuoteText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool ParseInt(const std::string& word, int* out) {
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars takes a minus sign but not a plus, so the plus is skipped by hand.
    if (first != last && *first == '+') {
        ++first;
    }
    auto [end, ec] = std::from_chars(first, last, *out);
    // The whole word must be used: "12x" fails, as do an empty word and a value too large for int.
    return ec == std::errc() && end == last && first != last;
}

bool ParseKeySpec(const std::string& spec, KeySpec* out) {
    *out = KeySpec{};
    std::string rest = spec;
    return TakeModifiers(&rest, out) && ParseKeyName(rest, out);
}

}  // namespace sys
