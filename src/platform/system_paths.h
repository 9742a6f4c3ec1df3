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
// The system's temporary folder (GetTempPathW), ending with a separator.
// False with `*systemError` set when there is none.
bool SystemTempFolder(std::string& path, uint32_t* systemError);

enum class PathKind { Missing, File, Folder, Link, Other };
// What `path` names, without following a link or junction at its end.
PathKind QueryPathKind(const std::string& path, uint32_t* systemError);

// Renames `from` to `to`, replacing a file of that name (MoveFileExW);
// false with `*systemError` set on failure.
bool ReplaceFileByRename(const std::string& from, const std::string& to, uint32_t* systemError);

// The working folder (GetCurrentDirectoryW, which unlike the C runtime's
// getcwd has no length limit of its own), as the system writes it; and
// making a folder the working one (SetCurrentDirectoryW). False with
// `*systemError` set on failure.
bool CurrentFolderPath(std::string& path, uint32_t* systemError);
bool EnterFolderPath(const std::string& path, uint32_t* systemError);

// Runs `program` with no arguments and waits for it to end: its exit code,
// or -1 with `*systemError` set when it could not be started. Ctrl+C,
// Ctrl+Break and the closing of the console end the program and the caller
// lives on to clean up (when the console closes, until it exits or for a
// few seconds).
int RunProgramAndWait(const std::string& program, uint32_t* systemError);

// Hides the console window when the program is the only one using it (the
// shell gave it a console of its own, as a Start menu entry or "Open with"
// does): nothing would be read there while a show covers the screen.
void HideOwnConsole();

// Makes `to` a hard link of the file `from`, or where the system cannot
// (another volume, a file system without links) a copy of it. A file at
// `to` is never replaced. False with `*systemError` set.
bool LinkOrCopyFile(const std::string& from, const std::string& to, uint32_t* systemError);

// The user's Pictures folder, as the shell names it; false when it has none.
bool UserPicturesFolderPath(std::string& path);

// Makes a console the program writes to show its UTF-8 output as text (its
// output code page becomes UTF-8 while the program runs and comes back at
// its exit). Output to files and pipes is not touched.
void UseUtf8Console();

// The last error code of the system's file functions (GetLastError).
uint32_t LastSystemError();
#endif

}  // namespace plat
