// Files: the plain file calls, over POSIX. A failed open, create or seek returns HFILE_ERROR
// (-1); a read or write returns the bytes moved (a short write returns what was written,
// HFILE_ERROR only when nothing could be written because of an error).
//
// Opening never blocks: a file opened for reading (OF_READ, OF_READWRITE) must be a regular
// file, so a named pipe, a device or a directory is refused at once instead of being waited on
// or read without end. A file opened only for writing (OF_WRITE) may also be a device.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "system/core/wintypes.h"

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
enum : int { OF_READ = 0x0000, OF_WRITE = 0x0001, OF_READWRITE = 0x0002 };
// _llseek origins.
enum : int { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

HFILE _lopen(LPCSTR path, int mode);                // OF_READ, OF_WRITE, OF_READWRITE
HFILE _lcreat(LPCSTR path, int attribute);          // creates or truncates; 0 = normal file
LONG _llseek(HFILE file, LONG offset, int origin);  // FILE_BEGIN/CURRENT/END; new position
UINT _lread(HFILE file, void* buffer, UINT bytes);  // HFILE_ERROR as UINT on error
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
HFILE _lclose(HFILE file);  // 0, or HFILE_ERROR

namespace sys {

// Opens path for reading only if it is a regular file, without ever blocking (a named pipe,
// a device or a directory is refused). Returns the descriptor, close-on-exec and in blocking
// mode, or -1 with errno set (EINVAL for a file that is not regular).
int OpenRegularForReading(const char* path);

// Reads the whole of a regular file of at most maxBytes bytes into *out. False with a short
// reason in *why ("not a regular file", "larger than N bytes", the system's error text) when
// the file cannot be opened, is not a regular file, is too large or cannot be read whole.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* out,
                     std::string* why);

// ---- Saving durably: a new file beside the old one, made durable, then renamed over it ----

// What a temporary file beside target is called: target's name, a dot, six random characters
// and this ending ("picture.bmp.Xy12ab.tarvik-tmp"), so that it never passes for a picture.
constexpr const char* kTemporarySuffix = ".tarvik-tmp";

// Makes a new, empty, private file beside target (in its directory) and opens it for reading
// and writing; its name goes to *name. HFILE_ERROR when the directory lets no new file be made
// (or the name would be too long).
HFILE CreateFileBeside(const std::string& target, std::string* name);
// Gives the open file the permission bits mode (fchmod); false on failure.
bool SetFileMode(HFILE file, unsigned mode);
// Waits until what was written to the file is on the disk (fsync); false on failure.
bool SyncFile(HFILE file);
// Waits until the directory holding path has its entries on the disk, so that a rename into
// it survives a power cut; false on failure.
bool SyncDirectoryOf(const std::string& path);

// The test seam: makes the next call of one of the steps above fail, as a full or failing disk
// would, so every failure path of a save can be exercised. Reset by ResetFileFaults.
enum class FileStep { CreateBeside, SetMode, SyncFile, SyncDirectory };
void FailNextFileStep(FileStep step);
void ResetFileFaults();

}  // namespace sys
