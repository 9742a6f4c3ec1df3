#include <windows.h>

#include "platform/system_paths.h"

namespace plat {

bool RunningProgramPath(std::string& path) {
    char buffer[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof(buffer));
    // A full buffer means the name was cut.
    if (n == 0 || n >= sizeof(buffer) - 1) {
        return false;
    }
    path.assign(buffer, n);
    return true;
}

bool SystemTempFolder(std::string& path, uint32_t* systemError) {
    char buffer[MAX_PATH + 2];
    DWORD n = GetTempPathA(sizeof(buffer), buffer);
    if (n == 0 || n >= sizeof(buffer)) {
        if (systemError != nullptr) *systemError = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    path.assign(buffer, n);
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    return true;
}

PathKind QueryPathKind(const std::string& path, uint32_t* systemError) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        DWORD error = GetLastError();
        if (systemError != nullptr) *systemError = error;
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? PathKind::Missing
                                                                                 : PathKind::Other;
    }
    // The attributes are the entry's own: a link or junction is not followed.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathKind::Link;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKind::Folder;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKind::Other;
    return PathKind::File;
}

bool ReplaceFileByRename(const std::string& from, const std::string& to, uint32_t* systemError) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    if (systemError != nullptr) *systemError = GetLastError();
    return false;
}

uint32_t LastSystemError() { return GetLastError(); }

}  // namespace plat
