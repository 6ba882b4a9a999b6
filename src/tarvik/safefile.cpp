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

// How many symbolic links a save follows to find the file it writes.
constexpr int kMaxLinkHops = 40;

// The file a path names, through any symbolic links, so that saving over a link writes the
// file it points to and keeps the link, also when that file does not exist yet (a dangling
// link); the path itself when it names nothing.
std::string ResolvedPath(const char* path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (char* resolved = realpath(current.c_str(), nullptr)) {
            std::string out = resolved;
            std::free(resolved);
            return out;
        }
        // realpath fails on a link to a missing file; follow such a link by hand.
        std::vector<char> link(kPathBufferSize);
        const ssize_t n = readlink(current.c_str(), link.data(), link.size() - 1);
        if (n <= 0) {
            return current;
        }
        std::string next(link.data(), static_cast<std::size_t>(n));
        const std::size_t slash = current.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) {
            next = current.substr(0, slash + 1) + next;
        }
        current = next;
    }
    return current;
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

// Where no new file can be made beside the target (a directory that lets files be replaced but
// none created), the target itself is overwritten in place, as a plain save does; the caller
// has asked before replacing it.
FileBeside::FileBeside(const char* target) : target_(ResolvedPath(target)) {
    file_ = sys::CreateFileBeside(target_, &temporary_);
    if (file_ == HFILE_ERROR) {
        temporary_.clear();
        file_ = _lcreat(target_.c_str(), 0);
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

// The replaced file's permissions (a failure counts), fsync, close, rename over the target and
// fsync of the directory: a power cut at any moment leaves the old file or the whole new one.
bool FileBeside::Place(bool whole) {
    if (file_ == HFILE_ERROR) {
        return false;
    }
    const bool beside = !temporary_.empty();
    bool ok = whole && (!beside || sys::SetFileMode(file_, SavedFileMode(target_.c_str())));
    ok = ok && sys::SyncFile(file_);
    ok = _lclose(file_) == 0 && ok;
    file_ = HFILE_ERROR;
    if (!beside) {
        placed_ = ok;
        return placed_;
    }
    placed_ = ok && rename(temporary_.c_str(), target_.c_str()) == 0;
    return placed_ && sys::SyncDirectoryOf(target_);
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
