#include "tarvik/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "system/core/msgbox.h"
#include "tarvik/mainwin.h"
#include "tarvik/miscfunc.h"

namespace tarvik {

namespace {

// Permissions of a newly saved file before the umask, as for any created file.
constexpr mode_t kNewFileMode = 0666;

// The name of a fresh file in the target's directory, made (empty, private) so no one else
// takes it; empty when the directory does not let us make one.
std::string MakeTemporaryBeside(const std::string& target) {
    std::string name = target + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
        return {};
    }
    close(fd);
    return std::string(buffer.data());
}

// The permissions the saved file gets: those of the file it replaces, else a created file's.
mode_t SavedFileMode(const char* path) {
    struct stat st {};
    if (stat(path, &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

// The file a path names, through any symbolic links, so that saving over a link replaces
// the file it points to and keeps the link; the path itself when it names nothing yet.
std::string ResolvedPath(const char* path) {
    char* resolved = realpath(path, nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string out = resolved;
    std::free(resolved);
    return out;
}

bool Exists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0;
}

}  // namespace

TargetAnswer AskBeforeReplacing(HWND owner, const char* path) {
    HFILE existing = _lopen(path, OF_READWRITE);
    if (existing == HFILE_ERROR) {
        return Exists(path) ? TargetAnswer::NotWritable : TargetAnswer::Absent;
    }
    const std::string question =
        std::string(path) + " already exists.\nDo you wish to replace this file?";
    const int answer = MessageBox(owner, question.c_str(), kWarningCaption, MB_OKCANCEL);
    _lclose(existing);
    return answer == IDOK ? TargetAnswer::Replace : TargetAnswer::Keep;
}

FileBeside::FileBeside(const char* target)
    : target_(ResolvedPath(target)), temporary_(MakeTemporaryBeside(target_)) {
    if (!temporary_.empty()) {
        file_ = _lcreat(temporary_.c_str(), 0);
    }
}

FileBeside::~FileBeside() {
    if (file_ != HFILE_ERROR) {
        _lclose(file_);
    }
    if (!placed_ && !temporary_.empty()) {
        unlink(temporary_.c_str());
    }
}

bool FileBeside::Place(bool whole) {
    if (file_ == HFILE_ERROR) {
        return false;
    }
    fchmod(file_, SavedFileMode(target_.c_str()));
    const bool closed = _lclose(file_) == 0;
    file_ = HFILE_ERROR;
    placed_ = whole && closed && rename(temporary_.c_str(), target_.c_str()) == 0;
    return placed_;
}

WriteOutcome WriteReplacing(HWND owner, const char* path, std::span<const BYTE> bytes,
                            const char* command) {
    auto fail = [&](const char* what) {
        const std::string text = std::string(command) + ": " + what;
        MessageBox(owner, text.c_str(), kErrorCaption, MB_OK);
        return WriteOutcome::Failed;
    };
    switch (AskBeforeReplacing(owner, path)) {
        case TargetAnswer::Keep:
            return WriteOutcome::Kept;
        case TargetAnswer::NotWritable:
            return fail("Could not create output file");
        case TargetAnswer::Absent:
        case TargetAnswer::Replace:
            break;
    }
    FileBeside out(path);
    if (out.file() == HFILE_ERROR) {
        return fail("Could not create output file");
    }
    bool whole = true;
    for (std::size_t done = 0; whole && done < bytes.size(); done += kFileChunkSize) {
        const UINT chunk = UINT(std::min<std::size_t>(bytes.size() - done, kFileChunkSize));
        whole = _lwrite(out.file(), bytes.data() + done, chunk) == chunk;
    }
    return out.Place(whole) ? WriteOutcome::Written : fail("Write to disk failed");
}

}  // namespace tarvik
