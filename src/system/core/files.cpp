// The file calls over POSIX descriptors. A file handle is the descriptor itself.
//
// Descriptors are opened close-on-exec so that no child process inherits them, and with
// 64-bit offsets, so files beyond 2 GiB open and read normally; only a position that does
// not fit the 32-bit result of _llseek is refused.
#include "system/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Permissions of a created file before the umask: a normal file anyone may read and write;
// a read-only one (attribute 1) only readable.
constexpr mode_t kNormalFileMode = 0666;
constexpr mode_t kReadOnlyFileMode = 0444;
constexpr int kReadOnlyAttribute = 1;
constexpr int kAccessMask = 0x0003;  // the access bits of an _lopen mode

int OpenFlags(int mode) {
    switch (mode & kAccessMask) {
        case OF_WRITE:
            return O_WRONLY;
        case OF_READWRITE:
            return O_RDWR;
        default:
            return O_RDONLY;
    }
}

// The offset the origin refers to, or -1 if the descriptor cannot tell.
off_t OriginPosition(int fd, int origin) {
    if (origin == FILE_BEGIN) {
        return 0;
    }
    if (origin == FILE_CURRENT) {
        return lseek(fd, 0, SEEK_CUR);
    }
    struct stat st {};
    return fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Opens without blocking, so that opening a named pipe with no writer or a device that waits
// returns at once; then refuses what is not regular (unless allowDevices and it is a character
// device) and puts the descriptor back into blocking mode for plain reads and writes.
int OpenWithoutBlocking(const char* path, int flags, bool allowDevices) {
    const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    const bool statted = fstat(fd, &st) == 0;
    const bool accepted = statted && (S_ISREG(st.st_mode) || (allowDevices && S_ISCHR(st.st_mode)));
    const int status = accepted ? fcntl(fd, F_GETFL) : -1;
    if (!accepted || status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
        const int error = accepted || !statted ? errno : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
    assert(path && "_lopen: the path is null");
    const int flags = OpenFlags(mode);
    int fd = OpenWithoutBlocking(path, flags, flags == O_WRONLY);
    return fd < 0 ? HFILE_ERROR : fd;
}

HFILE _lcreat(LPCSTR path, int attribute) {
    assert(path && "_lcreat: the path is null");
    mode_t perms = (attribute & kReadOnlyAttribute) ? kReadOnlyFileMode : kNormalFileMode;
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perms);
    return fd < 0 ? HFILE_ERROR : fd;
}

// The new position is worked out first, so that a seek whose result would not fit the
// 32-bit answer (or would lie before the start) fails without moving the file.
LONG _llseek(HFILE file, LONG offset, int origin) {
    if (origin != FILE_BEGIN && origin != FILE_CURRENT && origin != FILE_END) {
        return HFILE_ERROR;
    }
    off_t base = OriginPosition(file, origin);
    if (base < 0) {
        return HFILE_ERROR;
    }
    std::int64_t target = static_cast<std::int64_t>(base) + offset;
    if (target < 0 || target > std::numeric_limits<LONG>::max()) {
        return HFILE_ERROR;
    }
    return lseek(file, static_cast<off_t>(target), SEEK_SET) < 0 ? HFILE_ERROR
                                                                 : static_cast<LONG>(target);
}

// Reads until bytes have come, the file ends or an error stops it.
UINT _lread(HFILE file, void* buffer, UINT bytes) {
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < bytes) {
        ssize_t n = read(file, p + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return done > 0 ? done : static_cast<UINT>(HFILE_ERROR);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

// Writes until all is written or the system refuses more (a full disk, a size limit);
// a short count tells the caller how far it got.
UINT _lwrite(HFILE file, const void* buffer, UINT bytes) {
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < bytes) {
        ssize_t n = write(file, p + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return done > 0 ? done : static_cast<UINT>(HFILE_ERROR);
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

HFILE _lclose(HFILE file) {
    return close(file) == 0 ? 0 : HFILE_ERROR;
}

namespace sys {

int OpenRegularForReading(const char* path) {
    assert(path && "OpenRegularForReading: the path is null");
    return OpenWithoutBlocking(path, O_RDONLY, false);
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* out,
                     std::string* why) {
    out->clear();
    const int fd = OpenRegularForReading(path.c_str());
    if (fd < 0) {
        *why = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        *why = std::strerror(errno);
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        *why = "larger than " + std::to_string(maxBytes) + " bytes";
        ok = false;
    } else {
        // The file may grow while it is read; no more than its size then is taken.
        out->resize(static_cast<std::size_t>(st.st_size));
        const std::size_t got = out->empty() ? 0 : _lread(fd, out->data(), UINT(out->size()));
        ok = got == out->size();
        if (!ok) {
            *why = "read error";
        }
    }
    close(fd);
    if (!ok) {
        out->clear();
    }
    return ok;
}

}  // namespace sys

namespace sys {

namespace {

// The steps the test seam makes fail, one bit each.
unsigned& PendingFaults() {
    static unsigned faults = 0;
    return faults;
}

// True (and the fault used up) when the test seam says this call of step fails.
bool Faulted(FileStep step) {
    const unsigned bit = 1u << static_cast<unsigned>(step);
    const bool faulted = (PendingFaults() & bit) != 0;
    PendingFaults() &= ~bit;
    if (faulted) {
        errno = EIO;
    }
    return faulted;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

HFILE CreateFileBeside(const std::string& target, std::string* name) {
    if (Faulted(FileStep::CreateBeside)) {
        return HFILE_ERROR;
    }
    const std::string suffix = kTemporarySuffix;
    std::string pattern = target + ".XXXXXX" + suffix;
    const int fd = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        return HFILE_ERROR;
    }
    *name = pattern;
    return fd;
}

bool SetFileMode(HFILE file, unsigned mode) {
    return !Faulted(FileStep::SetMode) && fchmod(file, static_cast<mode_t>(mode)) == 0;
}

bool SyncFile(HFILE file) {
    return !Faulted(FileStep::SyncFile) && fsync(file) == 0;
}

bool SyncDirectoryOf(const std::string& path) {
    if (Faulted(FileStep::SyncDirectory)) {
        return false;
    }
    const int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

void FailNextFileStep(FileStep step) {
    PendingFaults() |= 1u << static_cast<unsigned>(step);
}

void ResetFileFaults() {
    PendingFaults() = 0;
}

}  // namespace sys
