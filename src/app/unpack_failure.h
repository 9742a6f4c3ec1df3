#pragma once

#include <string>

#include "foundation/result_codes.h"

// What the user is told when the program file's pictures could not be
// written out for the show (CPlayer::unpackFailure): a refused private
// temporary folder, a temporary file system too full for any of them.

// The message for `failure`, naming the private temporary folder `folder`.
std::string UnpackFailureText(ResultCode failure, const std::string& folder);

// Says it in a message box (caption "Error", owned by the main window) and
// on standard error.
void ReportUnpackFailure(ResultCode failure);
