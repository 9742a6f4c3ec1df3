/*
 * Answers path questions by the leading "/" and reaches the working folder through the POSIX
 * calls.
 */
#include "foundation/system_folder.h"

#include <unistd.h>

#include "foundation/system_error.h"

bool IsAbsolutePath(const char* path) { return path != nullptr && path[0] == '/'; }

size_t RootLength(const char* path) { return IsAbsolutePath(path) ? 1 : 0; }

void UseProgramSeparators(char*) {}

bool CurrentFolder(char* out, size_t capacity) {
    // Linux can name a folder outside the current root "(unreachable)/..."; the first-character
    // test refuses such a name.
    return getcwd(out, capacity) != nullptr && out[0] == '/';
}

ResultCode EnterFolder(const char* path) {
    if (chdir(path) != 0) {
        return LastFolderErrnoResult();
    }
    return resOK;
}
