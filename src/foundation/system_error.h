#pragma once

#include <cstdint>

#include "foundation/result_codes.h"

// Win32 error numbers (as reported by the save dialog's extended errors and
// other Win32-numbered sources) to result codes; unlisted values give
// resFailed.
ResultCode MapSystemError(uint32_t win32Error);

// errno values to result codes by meaning; unlisted values give resFailed and 0
// gives resOK. EEXIST is resFileExists (a file exists).
ResultCode MapErrno(int err);
// The same for folder operations, where EEXIST is resAlreadyExists (the folder
// exists).
ResultCode MapFolderErrno(int err);

// The code itself, or resFailed when it is resOK: a failed call never reports
// success.
ResultCode NonZeroResult(ResultCode code);

// NonZeroResult(MapErrno(errno)) / NonZeroResult(MapFolderErrno(errno)),
// taken right after a failed call.
ResultCode LastErrnoResult();
ResultCode LastFolderErrnoResult();
