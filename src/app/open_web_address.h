#pragma once

#include "foundation/result_codes.h"

// Asks the desktop to open `address` in the user's browser. resOK, or
// resNotFound when nothing was started. Callers ignore the result.
ResultCode OpenWebAddress(const char* address);
