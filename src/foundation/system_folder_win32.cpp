/*
 * Judges paths by drive letter and by either slash, and reaches the working folder through the
 * platform layer, whose error numbers are mapped to result codes on the way out.
 */
#include "foundation/system_folder.h"

#include <cstring>
#include <string>

#include "foundation/system_error.h"
#include "platform/system_paths.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// "C:/x" is absolute; so are "/x" (the working drive's root) and network
// names, "//server/share/x".
bool IsAbsolutePath(const char* path) {
    if (path == nullptr) return false;
    // Each && stops at the first mismatch, so a short string is not read past its terminator.
    // "C:x" has no separator third and is not absolute.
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
    std::string folder;
    if (out == nullptr || capacity == 0 || !plat::CurrentFolderPath(folder, nullptr)) {
        return false;
    }
    // Equal sizes fail too, since the terminator needs a byte: a 260-character name needs a
    // capacity of 261.
    if (folder.size() >= capacity) {
        return false;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    UseProgramSeparators(out);
    return IsAbsolutePath(out);
}

ResultCode EnterFolder(const char* path) {
    uint32_t error = 123;  // ERROR_INVALID_NAME, for a null path
    if (path == nullptr || !plat::EnterFolderPath(path, &error)) {
        return NonZeroResult(MapSystemError(error));
    }
    return resOK;
}
