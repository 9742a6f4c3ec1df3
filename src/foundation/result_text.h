#pragma once

#include <string>

#include "foundation/result_codes.h"

// A short English phrase for a result code, for messages that name a file's
// failure ("cannot read x.jpg: No such file or directory"); the code in
// words and figures for codes without one.
std::string ResultText(ResultCode code);
