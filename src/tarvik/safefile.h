// Writing a file so that a failure never damages the file it would replace: the new content is
// written to a fresh file beside the target and renamed into place only when every byte was
// written; the replaced file's permissions carry over, and a symbolic link is kept (the file it
// points to is replaced). Save As and Export write through this.
#pragma once

#include <span>
#include <string>

#include "system/core/files.h"
#include "system/core/wintypes.h"

namespace tarvik {

// What the user said about an existing target.
enum class TargetAnswer {
    Absent,       // nothing there: go on
    Replace,      // the user answered OK to "... already exists ..."
    Keep,         // the user answered Cancel: nothing is to be written
    NotWritable,  // there, but it may not be written: it stays as it is
};

// The question "<path> already exists.\nDo you wish to replace this file?" (caption
// "Tarvik - Warning", MB_OKCANCEL, owned by owner) when path exists and may be written.
TargetAnswer AskBeforeReplacing(HWND owner, const char* path);

// The fresh file beside a target, open for writing once made. Its destructor removes it unless
// Place() put it in the target's place.
class FileBeside {
  public:
    explicit FileBeside(const char* target);
    ~FileBeside();
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;

    // HFILE_ERROR when no file could be made in the target's directory.
    HFILE file() const { return file_; }
    // Closes the file, gives it the target's permissions and, when whole (every write went
    // through), renames it into place. True when it is in place.
    bool Place(bool whole);

  private:
    std::string target_;
    std::string temporary_;
    HFILE file_ = HFILE_ERROR;
    bool placed_ = false;
};

enum class WriteOutcome { Written, Kept, Failed };
// Writes bytes as the whole content of path: the replace question first, then through a
// FileBeside. Failures get a box owned by owner, caption "Tarvik - Error", MB_OK, naming the
// command: "<command>: Could not create output file" or "<command>: Write to disk failed".
WriteOutcome WriteReplacing(HWND owner, const char* path, std::span<const BYTE> bytes,
                            const char* command);

}  // namespace tarvik
