// Runs the built tarvik program headless on a script, as a user's script would run it, and
// collects what it printed. Also a scratch directory and small BMP files for the tests to work
// on.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tarvik/bmpcodec.h"

namespace tarvik_test {

// A fresh directory, removed with everything in it at the end of its scope.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

struct ProgramRun {
    int status = -1;                 // the exit status, or -1 when it did not exit normally
    std::vector<std::string> lines;  // standard output, line by line
    std::string errors;              // standard error
};

// Runs `tarvik --headless --script SCRIPT [pictures...]` with dir as the working directory.
// fileSizeLimit (bytes, 0 for none) caps every file the program writes, as a full disk would.
// The program as it starts with options (before the picture names).
inline ProgramRun RunTarvikWith(const std::vector<std::string>& options, const ScratchDir& dir,
                                const std::string& script,
                                const std::vector<std::string>& pictures = {},
                                rlim_t fileSizeLimit = 0) {
    const std::string scriptPath = dir / "script.txt";
    const std::string errorPath = dir / "stderr.txt";
    std::ofstream(scriptPath) << script;
    int out[2];
    ProgramRun run;
    if (pipe(out) != 0) {
        return run;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        close(out[0]);
        if (chdir(dir.path().c_str()) != 0) {
            _exit(127);
        }
        if (fileSizeLimit != 0) {
            // SIGXFSZ keeps its default action (ending the process): the program itself must
            // make a write past the limit fail instead.
            signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> args = {TARVIK_BINARY, "--headless", "--script", scriptPath};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), pictures.begin(), pictures.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(TARVIK_BINARY, argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, std::size_t(n));
    }
    close(out[0]);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
    }
    std::ifstream errors(errorPath);
    run.errors.assign(std::istreambuf_iterator<char>(errors), {});
    return run;
}

// The program with the design's own frame: no status line and no live preview, so that the
// windows have the design's geometry.
inline ProgramRun RunTarvik(const ScratchDir& dir, const std::string& script,
                            const std::vector<std::string>& pictures = {},
                            rlim_t fileSizeLimit = 0) {
    return RunTarvikWith({"--no-status-bar", "--no-live-preview"}, dir, script, pictures,
                         fileSizeLimit);
}

// The lines of a run that begin with prefix, in order.
inline std::vector<std::string> LinesStarting(const ProgramRun& run, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// The progress lines of Transform FFT followed by Transform IFFT, every step run to its end.
inline std::vector<std::string> FftThenIfftProgress() {
    return {"progress \"Converting bitmap to complex\" \"Creating complex picture..\" 100",
            "progress \"FFT/IFFT progress\" \"Transforming columns..\" 100",
            "progress \"Updating amplitude representation\" \"Plotting new grayscales..\" 100",
            "progress \"Preparing for IFFT\" \"Calculating complex conjugate..\" 100",
            "progress \"FFT/IFFT progress\" \"Transforming columns..\" 100",
            "progress \"Finishing IFFT\" \"Converting complex picture to bitmap picture..\" 100"};
}

// The output of a run cut into the parts between `echo --` lines.
inline std::vector<std::vector<std::string>> Sections(const ProgramRun& run) {
    std::vector<std::vector<std::string>> parts(1);
    for (const std::string& line : run.lines) {
        if (line == "--") {
            parts.emplace_back();
        } else {
            parts.back().push_back(line);
        }
    }
    return parts;
}

// A grey 8-bit picture of width x height whose pixel at storage offset i is pattern(i), with a
// grey colour table; the rows' padding bytes get the pattern too.
inline BITMAPINFO GreyInfo(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = bmp::kInfoHeaderSize;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biSizeImage = bmp::RowStride(width) * DWORD(height);
    for (int i = 0; i < 256; ++i) {
        info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    return info;
}

inline std::vector<BYTE> Rows(const BITMAPINFO& info, BYTE seed) {
    std::vector<BYTE> rows(info.bmiHeader.biSizeImage);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = BYTE(seed + 37 * i);
    }
    return rows;
}

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Writes a w x h grey picture whose pixel (x, y), y from the top, is pixel(x, y).
template <typename F>
void WriteGreyBmp(const std::string& path, int w, int h, F pixel) {
    const BITMAPINFO info = GreyInfo(w, h);
    std::vector<BYTE> rows(info.bmiHeader.biSizeImage);
    const DWORD stride = bmp::RowStride(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rows[std::size_t(h - 1 - y) * stride + x] = BYTE(pixel(x, y));
        }
    }
    WriteBytes(path, bmp::EncodeFile(info, rows.data()));
}

// Debian's Python, for the tests that check what other programs read (python3-pil,
// python3-numpy).
constexpr const char* kPython = "/usr/bin/python3";

// Whether kPython can import every module of a comma-separated list ("PIL, numpy").
inline bool HavePython(const std::string& modules) {
    const std::string command =
        std::string(kPython) + " -c 'import " + modules + "' >/dev/null 2>&1";
    return access(kPython, X_OK) == 0 && std::system(command.c_str()) == 0;
}

// Runs a Python program (written to dir as p.py) with its standard output and errors in output
// ("" leaves them on the terminal); true when it exits with 0.
inline bool RunPython(const ScratchDir& dir, const std::string& program,
                      const std::string& output = "") {
    WriteBytes(dir / "p.py", std::vector<BYTE>(program.begin(), program.end()));
    const std::string redirect = output.empty() ? "" : " > '" + output + "' 2>&1";
    return std::system((std::string(kPython) + " '" + (dir / "p.py") + "'" + redirect).c_str()) ==
           0;
}

}  // namespace tarvik_test
