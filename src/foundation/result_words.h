#pragma once

#include <string>

#include "foundation/result_codes.h"

// What a result code means, in a few words for a message: "no permission,
// or a read-only disk" for -54. Codes without words of their own give
// "an unexpected failure".
const char* ResultCodeWords(ResultCode code);

// The words followed by the code in brackets: "the disk is full (result -34)".
std::string DescribeResult(ResultCode code);
