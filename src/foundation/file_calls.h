#pragma once

// The system calls under CFile, one set per system (file_calls.cpp and
// file_calls_win32.cpp); CFile keeps the modes, the open state and the
// 32-bit limits. Each call returns 0 or the result code its failure maps to
// on that system, never 0 for a failure. Descriptors are the C runtime's.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file.h"
#include "foundation/result_codes.h"

namespace file_calls {

inline bool ModeCanRead(int32_t mode) {
    return mode == kOpenRead || mode == kOpenReadWrite || mode == kOpenReadWriteShared;
}

inline bool ModeCanWrite(int32_t mode) {
    return mode == kOpenWrite || mode == kOpenReadWrite || mode == kOpenReadWriteShared;
}

// A new empty file, made exclusively (an existing name, a link included,
// gives 17) and closed again.
ResultCode CreateNew(const char* path);
// The same, left open for writing in `fd`; `program` makes it runnable
// (mode 0755 before the umask on Linux; nothing on Windows).
ResultCode CreateExclusive(const char* path, int& fd, bool program = false);
ResultCode Remove(const char* path);
// Opens an existing regular file for `mode`: kOpenWrite truncates, modes
// that can write refuse a link as the last component (-120), anything but a
// regular file gives -54 (and sets `*notRegular` when given). The open never
// waits: a pipe or device under the name is refused, not waited on.
ResultCode OpenExisting(const char* path, int32_t mode, int& fd, bool* notRegular = nullptr);
ResultCode CloseFile(int fd);
// Writes what the system holds of the file to the disk.
ResultCode Sync(int fd);
ResultCode SizeOf(int fd, int64_t& size);
ResultCode PositionOf(int fd, int64_t& position);
ResultCode Seek(int fd, int64_t position);
// Makes the file end at `length` (the position is not moved).
ResultCode Truncate(int fd, int64_t length);
// One read or write of at most `count` bytes; `done` is how many moved (0 on
// a read at the end of the file).
ResultCode ReadSome(int fd, void* buffer, uint32_t count, uint32_t& done);
ResultCode WriteSome(int fd, const void* buffer, uint32_t count, uint32_t& done);
// Folder results: an existing folder gives 7.
ResultCode MakeFolder(const char* path);
ResultCode RemoveFolder(const char* path);
// `from` takes the name `to` in one step, replacing whatever is there (a
// link there is replaced, not followed).
ResultCode Rename(const char* from, const char* to);
// The names in a folder, "." and ".." aside.
ResultCode FolderNames(const char* folder, std::vector<std::string>& names);
// When the entry at `path` (a link itself, not its target) was last
// modified, in seconds of the system clock.
ResultCode ModifiedTime(const char* path, int64_t& seconds);

// The same on every system, over the calls above (file_transfer.cpp): as
// many reads or writes as it takes to move `count` bytes. A read stops
// early only at the end of the file; a write that makes no progress is a
// failure (-36). `done` is how many moved, also on failure.
ResultCode ReadFully(int fd, void* buffer, uint64_t count, uint64_t& done);
ResultCode WriteFully(int fd, const void* buffer, uint64_t count, uint64_t& done);

}  // namespace file_calls
