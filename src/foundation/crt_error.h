#pragma once

#include "foundation/result_codes.h"

// Windows: the result of the C runtime call that just failed. The runtime keeps
// the system's own error code beside errno; when it has one, that code is
// mapped through MapSystemError, otherwise errno through MapErrno
// (MapFolderErrno for folders). Never resOK.
void ClearCrtError();
ResultCode LastCrtResult();
ResultCode LastCrtFolderResult();
