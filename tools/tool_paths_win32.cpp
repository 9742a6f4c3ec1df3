// On Windows through the runtime's wide calls, with paths in the form that
// passes the classic length limit.

#include "tool_paths.h"

#include <sys/stat.h>

#include "platform/wide_text.h"

namespace {

bool ModeOf(const std::string& path, unsigned short* mode) {
    const std::wstring wide = plat::SystemPath(path);
    struct _stat64 info;
    if (wide.empty() || _wstat64(wide.c_str(), &info) != 0) {
        return false;
    }
    *mode = info.st_mode;
    return true;
}

}  // namespace

bool IsFolder(const std::string& path) {
    unsigned short mode = 0;
    return ModeOf(path, &mode) && (mode & _S_IFMT) == _S_IFDIR;
}

bool IsPlainFile(const std::string& path) {
    unsigned short mode = 0;
    return ModeOf(path, &mode) && (mode & _S_IFMT) == _S_IFREG;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    const std::wstring wide = plat::SystemPath(path);
    std::wstring wideMode;
    if (wide.empty() || !plat::Utf8ToWide(mode, wideMode)) {
        return nullptr;
    }
    return _wfopen(wide.c_str(), wideMode.c_str());
}
