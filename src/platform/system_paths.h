#pragma once

// What the operating system says about the running program's file and, on
// Windows, its temporary folder and the kind of a path. Independent of the
// installed backend, so that every backend and the foundation share one
// answer.

#include <cstdint>
#include <string>

namespace plat {

// The full path of the running program file: the one reader of it (the
// backends and the tool ask here). False when the system gives none or a
// name that may have been cut.
bool RunningProgramPath(std::string& path);

#ifdef _WIN32
// The system's temporary folder (GetTempPathA), ending with a separator.
// False with `*systemError` set when there is none.
bool SystemTempFolder(std::string& path, uint32_t* systemError);

enum class PathKind { Missing, File, Folder, Link, Other };
// What `path` names, without following a link or junction at its end.
PathKind QueryPathKind(const std::string& path, uint32_t* systemError);

// Renames `from` to `to`, replacing a file of that name (MoveFileExA);
// false with `*systemError` set on failure.
bool ReplaceFileByRename(const std::string& from, const std::string& to, uint32_t* systemError);

// The last error code of the system's file functions (GetLastError).
uint32_t LastSystemError();
#endif

}  // namespace plat
