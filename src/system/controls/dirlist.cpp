// Directory listings for list boxes: file names by pattern, and subdirectories.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "system/controls/controls.h"
#include "system/window/send.h"

namespace sys {

namespace {

namespace fs = std::filesystem;

// Matches file names against wildcard patterns and lists a directory's files or subdirectories, as
// strings or straight into a list box. FillListWithDirectory calls ListDirectory, which puts
// regular files through MatchFilePattern; that splits the pattern at ';' and runs Match on the
// pieces. Matching and sorting ignore case. Nothing is kept between calls, and a directory that
// cannot be opened is reported by a flag or by LB_ERR.
bool SameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// Matches with backtracking to the last '*': linear in practice, no recursion.
bool Match(const char* p, const char* n) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p && (*p == '?' || SameLetter(*p, *n))) {
            ++p;
            ++n;
        } else if (star) {
            // Lets the last '*' take one more character and starts again behind it. With "*a" on
            // "aba", the first 'a' leaves "ba" over, so the star grows until the final 'a' ends
            // both strings.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') {
        ++p;
    }
    return *p == '\0';
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool IsRoot(const fs::path& dir) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    return !ec && full == full.root_path();
}

}  // namespace

bool MatchFilePattern(const char* pattern, const char* name) {
    if (!pattern || !name) {
        return false;
    }
    // A list of patterns separated by ';' matches what any one of them matches.
    const char* start = pattern;
    for (const char* end = start;; ++end) {
        if (*end != ';' && *end != '\0') {
            continue;
        }
        const std::string one(start, end);
        // "*.*" takes names without a dot too, and an empty piece, as in "*.c;;*.h", matches
        // nothing.
        if (one == "*.*" || (!one.empty() && Match(one.c_str(), name))) {
            return true;
        }
        if (*end == '\0') {
            return false;
        }
        start = end + 1;
    }
}

bool HasWildcards(const char* text) {
    return text && std::strpbrk(text, "*?") != nullptr;
}

std::vector<std::string> ListDirectory(const char* dir, const char* pattern, bool dirs, bool* ok) {
    fs::path where = (dir && *dir) ? fs::path(dir) : fs::path(".");
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(where, ec);
    bool readable = !ec;
    if (ok) {
        *ok = readable;
    }
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        // Kept apart from ec, which would end the loop: an entry whose kind cannot be read is
        // skipped and the listing goes on.
        std::error_code kindError;
        if (dirs && it->is_directory(kindError)) {
            names.push_back("[" + name + "]");
        } else if (!dirs && it->is_regular_file(kindError) &&
                   MatchFilePattern(pattern ? pattern : "*", name.c_str())) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    // IsRoot answers false for a path it cannot resolve, so "[..]" is then still offered. It goes
    // in after the sort to stay first.
    if (dirs && readable && !IsRoot(where)) {
        names.insert(names.begin(), "[..]");
    }
    return names;
}

int FillListWithDirectory(HWND list, const char* dir, const char* pattern, bool dirs) {
    bool ok = false;
    std::vector<std::string> names = ListDirectory(dir, pattern, dirs, &ok);
    if (!ok) {
        return LB_ERR;
    }
    // The list box places each name itself, so with LBS_SORT its own order replaces this one.
    for (const std::string& name : names) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    return static_cast<int>(names.size());
}

}  // namespace sys
