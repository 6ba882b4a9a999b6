/*
 * Runs a program through the shell and collects what it wrote, and makes the files such a run
 * needs. RunProgram puts the script and both output files into a new directory, waits for the
 * command to end and then reads the files back. Each directory is recorded in one shared list that
 * is emptied from disk at exit. WriteGreyBmpRows stands apart and makes picture files for input.
 */
#include "support/program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tarvik/bmpcodec.h"

namespace fs = std::filesystem;

namespace {

struct TemporaryDirectories {
    std::vector<fs::path> made;
    ~TemporaryDirectories() {
        // With an error code remove_all reports failure instead of throwing, which in a destructor
        // would end the process.
        std::error_code ignored;
        for (const fs::path& p : made) {
            fs::remove_all(p, ignored);
        }
    }
};

TemporaryDirectories& Made() {
    // Built at the first call and destroyed at normal exit, which is when the directories go.
    static TemporaryDirectories dirs;
    return dirs;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

std::vector<std::string> ProgramRun::LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // Searching backwards from position 0 can match only at the start of the line. An empty
        // prefix matches every line.
        if (l.rfind(prefix, 0) == 0) {
            out.push_back(l);
        }
    }
    return out;
}

std::string TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "tarvik-test-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
        std::abort();
    }
    Made().made.push_back(made);
    return made;
}

ProgramRun RunProgram(const std::string& binary, const std::string& script,
                      const std::vector<std::string>& args, const std::string& dir) {
    const fs::path tmp = TemporaryDirectory();
    const fs::path scriptFile = tmp / "script.txt";
    // The temporary stream is closed at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(scriptFile) << script;
    // A relative binary path is looked up from dir, because cd comes first; if cd fails, the
    // program does not run.
    const std::string cd = dir.empty() ? std::string() : "cd " + Quote(dir) + " && ";
    std::string quotedArgs;
    for (const std::string& a : args) {
        quotedArgs += " " + Quote(a);
    }
    const std::string command = cd + Quote(binary) + " --headless --script " +
                                Quote(scriptFile.string()) + quotedArgs + " > " + Quote((tmp / "out").string()) +
                                " 2> " + Quote((tmp / "err").string()) + " < /dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // An end by signal is given as 128 plus its number, as shells do: signal 9 becomes 137.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::istringstream out(ReadAll(tmp / "out"));
    for (std::string line; std::getline(out, line);) {
        run.lines.push_back(line);
    }
    run.errors = ReadAll(tmp / "err");
    return run;
}

void WriteGreyBmpRows(const std::string& path, int w, int h,
                      const std::vector<unsigned char>& topDownPixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    const DWORD stride = bmp::RowStride(w);
    info.bmiHeader.biSizeImage = stride * DWORD(h);
    for (int i = 0; i < 256; ++i) {
        info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    std::vector<BYTE> rows(std::size_t(stride) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // BMP rows run from the bottom up: with h = 3, the top row y = 0 goes to row 2. The
            // target steps by stride, which may be wider than w, while the source is packed and
            // must hold w * h values.
            rows[std::size_t(h - 1 - y) * stride + x] = topDownPixels[std::size_t(y) * w + x];
        }
    }
    const std::vector<BYTE> file = bmp::EncodeFile(info, rows.data());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}
