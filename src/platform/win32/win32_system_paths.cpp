#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/system_paths.h"
#include "platform/wide_text.h"

namespace plat {

namespace {

// The longest path the wide calls take, terminator included.
constexpr DWORD kLongestPath = 32768;

// Whether the system takes paths past the classic limit in every call for
// this program: its manifest says it is long-path aware and the system's
// own setting allows it (RtlAreLongPathsEnabled, from Windows 10 1607 on).
bool LongPathsEnabled() {
    using Query = BOOLEAN(WINAPI*)();
    static const Query query = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr
                   ? reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled")))
                   : nullptr;
    }();
    return query != nullptr && query() != FALSE;
}

}  // namespace

bool RunningProgramPath(std::string& path) {
    // The name may be longer than the classic limit: the buffer grows
    // until it holds it (a full buffer means the name was cut).
    std::wstring buffer(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (n == 0) return false;
        if (n < buffer.size() - 1) {
            buffer.resize(n);
            break;
        }
        if (buffer.size() >= kLongestPath) return false;
        buffer.resize(buffer.size() * 2 < kLongestPath ? buffer.size() * 2 : kLongestPath);
    }
    std::string utf8;
    if (!ProgramPathOf(buffer, utf8)) return false;
    // The system's separators, as the call gave them.
    for (char& c : utf8) {
        if (c == '/') c = '\\';
    }
    path = utf8;
    return true;
}

bool SystemTempFolder(std::string& path, uint32_t* systemError) {
    std::wstring buffer(MAX_PATH + 2, L'\0');
    DWORD n = GetTempPathW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    if (n >= buffer.size() && n < kLongestPath) {
        buffer.assign(n + 1, L'\0');
        n = GetTempPathW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    }
    if (n == 0 || n >= buffer.size()) {
        if (systemError != nullptr) *systemError = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    buffer.resize(n);
    std::string utf8;
    if (!ProgramPathOf(buffer, utf8)) {
        if (systemError != nullptr) *systemError = ERROR_NO_UNICODE_TRANSLATION;
        return false;
    }
    for (char& c : utf8) {
        if (c == '/') c = '\\';
    }
    path = utf8;
    if (path.back() != '\\') path += '\\';
    return true;
}

PathKind QueryPathKind(const std::string& path, uint32_t* systemError) {
    const std::wstring wide = SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        DWORD error = wide.empty() ? ERROR_INVALID_NAME : GetLastError();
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
    const std::wstring wideFrom = SystemPath(from);
    const std::wstring wideTo = SystemPath(to);
    if (!wideFrom.empty() && !wideTo.empty() &&
        MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    if (systemError != nullptr) *systemError = wideFrom.empty() || wideTo.empty() ? ERROR_INVALID_NAME : GetLastError();
    return false;
}

bool CurrentFolderPath(std::string& path, uint32_t* systemError) {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    if (n >= buffer.size() && n <= kLongestPath) {
        buffer.assign(n, L'\0');   // n counts the terminator when it did not fit
        n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    }
    if (n == 0 || n >= buffer.size()) {
        if (systemError != nullptr) *systemError = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    buffer.resize(n);
    std::string utf8;
    if (!ProgramPathOf(buffer, utf8)) {
        if (systemError != nullptr) *systemError = ERROR_NO_UNICODE_TRANSLATION;
        return false;
    }
    for (char& c : utf8) {
        if (c == '/') c = '\\';
    }
    path = utf8;
    return true;
}

bool EnterFolderPath(const std::string& path, uint32_t* systemError) {
    // No "\\?\" prefix: the working folder does not take one. Past the
    // classic limit (258 characters and the "\" the system adds) it is the
    // system's long-path setting that decides; where the system does not
    // say it allows more, such a folder is refused here, as Windows refuses
    // it (some systems that stand in for Windows would take it and then
    // overrun their own room for it).
    std::wstring wide;
    if (!Utf8ToWide(path, wide) || wide.empty()) {
        if (systemError != nullptr) *systemError = ERROR_INVALID_NAME;
        return false;
    }
    size_t length = wide.size();
    while (length > 3 && (wide[length - 1] == L'\\' || wide[length - 1] == L'/')) --length;
    if (length > MAX_PATH - 2 && !LongPathsEnabled()) {
        if (systemError != nullptr) *systemError = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    if (SetCurrentDirectoryW(wide.c_str())) return true;
    if (systemError != nullptr) *systemError = GetLastError();
    return false;
}

namespace {

UINT gConsoleCodePage = 0;

void RestoreConsoleCodePage() {
    if (gConsoleCodePage != 0) SetConsoleOutputCP(gConsoleCodePage);
}

bool IsConsole(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode);
}

}  // namespace

void UseUtf8Console() {
    if (gConsoleCodePage != 0 || (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE))) {
        return;
    }
    const UINT previous = GetConsoleOutputCP();
    if (previous == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) {
        return;
    }
    gConsoleCodePage = previous;
    std::atexit(RestoreConsoleCodePage);
}

uint32_t LastSystemError() { return GetLastError(); }

}  // namespace plat
