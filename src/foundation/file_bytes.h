#pragma once

// Whole files in memory, over the system calls under CFile, for callers
// that name files by paths of any length (glimmerly-tool's inputs and
// outputs) and for the settings file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/result_codes.h"

// The whole regular file at `path`, of at most `limit` bytes. The open never
// waits: a pipe or device under the name is refused, not waited on. 0; -43
// missing; 10 not a regular file (a folder, a pipe, a device); 9 larger than
// `limit` or no memory for it; -54 and the like as the open or the read
// fails.
ResultCode ReadFileBytes(const char* path, uint64_t limit, std::vector<uint8_t>& bytes);

// A new file at `path`, made exclusively (17 when the name is taken, a link
// there included), holding exactly the bytes; a write that fails leaves no
// file. `program` makes it runnable (mode 0755 before the umask on Linux).
ResultCode WriteNewFileBytes(const char* path, const void* bytes, size_t size, bool program = false);

// Replaces the file at `path` with the bytes in one step: they are written
// to a new file beside it, "<name>.new-XXXXXX" (XXXXXX random, so that two
// writers never share it), synced, and renamed over it, so that `path`
// holds either its old bytes or all of the new ones whatever happens
// meanwhile. On failure the old file stays and the new one goes; the first
// failing step's result.
ResultCode ReplaceFileBytes(const char* path, const void* bytes, size_t size, bool program = false);

// Removes what replacements of `path` that were cut off (killed, a crash)
// left beside it: "<name>.new" and "<name>.new-XXXXXX" not touched for a
// minute. One in progress is younger: a replacement takes milliseconds.
void ClearStaleReplacements(const char* path);
