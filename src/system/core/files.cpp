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

}  // namespace

HFILE _lopen(LPCSTR path, int mode) {
    assert(path && "_lopen: the path is null");
    int fd = open(path, OpenFlags(mode) | O_CLOEXEC);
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
