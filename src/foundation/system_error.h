#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

// Win32 error numbers (as reported by the save dialog's extended errors and
// other Win32-numbered sources) to result codes; unlisted values give 1.
ResultCode MapSystemError(uint32_t win32Error);

// errno values to result codes by meaning; unlisted values give 1 and 0
// gives 0. EEXIST is 17 (a file exists).
ResultCode MapErrno(int err);
// The same for folder operations, where EEXIST is 7 (the folder exists).
ResultCode MapFolderErrno(int err);

// The code itself, or 1 when it is 0: a failed call never reports success.
ResultCode NonZeroResult(ResultCode code);

// NonZeroResult(MapErrno(errno)) / NonZeroResult(MapFolderErrno(errno)),
// taken right after a failed call.
ResultCode LastErrnoResult();
ResultCode LastFolderErrnoResult();
