// Files: the plain file calls, over POSIX. A failed open, create or seek returns HFILE_ERROR
// (-1); a read or write returns the bytes moved (a short write returns what was written,
// HFILE_ERROR only when nothing could be written because of an error).
#pragma once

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
