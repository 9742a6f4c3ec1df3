#include "foundation/system_folder.h"

#include <direct.h>

#include "foundation/crt_error.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// "C:/x" is absolute; so are "/x" (the working drive's root) and network
// names, "//server/share/x".
bool IsAbsolutePath(const char* path) {
    if (path == nullptr) return false;
    return (IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) || IsSeparator(path[0]);
}

size_t RootLength(const char* path) {
    if (!IsAbsolutePath(path)) return 0;
    if (IsSeparator(path[0])) return IsSeparator(path[1]) ? 2 : 1;
    return 3;
}

void UseProgramSeparators(char* path) {
    for (char* c = path; c != nullptr && *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
}

bool CurrentFolder(char* out, size_t capacity) {
    if (capacity > 0x7FFFFFFF || _getcwd(out, static_cast<int>(capacity)) == nullptr) {
        return false;
    }
    UseProgramSeparators(out);
    return IsAbsolutePath(out);
}

ResultCode EnterFolder(const char* path) {
    ClearCrtError();
    if (_chdir(path) != 0) {
        return LastCrtFolderResult();
    }
    return resOK;
}
