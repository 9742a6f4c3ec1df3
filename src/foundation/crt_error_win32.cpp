/*
 * Maps the error state the C runtime left behind to a result code.
 */
#include "foundation/crt_error.h"

#include <cerrno>
#include <cstdlib>

#include "foundation/system_error.h"

namespace {

ResultCode LastResult(bool folder) {
    unsigned long system = _doserrno;
    if (system != 0) {
        return NonZeroResult(MapSystemError(static_cast<uint32_t>(system)));
    }
    return NonZeroResult(folder ? MapFolderErrno(errno) : MapErrno(errno));
}

}  // namespace

// Clears both values, because a stale _doserrno would outrank a fresh errno.
void ClearCrtError() {
    _doserrno = 0;
    errno = 0;
}

ResultCode LastCrtResult() { return LastResult(false); }
ResultCode LastCrtFolderResult() { return LastResult(true); }
