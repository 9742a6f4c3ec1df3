#pragma once

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"

// Makes `spec` name `name` inside the folder of the program file ("" or null:
// the folder itself). A name beginning with "|" is a portable relative path:
// "|data|a.txt" names data/a.txt in that folder. Side effect: the program's
// folder becomes the current working directory. resNoMemory when the translated
// name cannot be allocated, resBadParameter when the program's path is
// unavailable or too long, the mapped error when the folder cannot be entered,
// Set's result when the name cannot be resolved (spec.path then holds the
// folder, with a trailing "/", and spec.status is unchanged).
ResultCode MakeAppFolderSpec(const char* name, CFileSp& spec);
