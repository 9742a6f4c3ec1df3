// The shelf on Windows: the player and the pictures go into the private
// folder as hard links where the system can make them, else as copies
// (Windows lets only privileged users make symbolic links). Names through
// the runtime's wide calls.

#include "shelf_files.h"

#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>

#include "platform/system_paths.h"
#include "platform/wide_text.h"
#include "tool_desktop.h"

const char kPlayerCopyName[] = "glimmerly.exe";

namespace {

bool LinkOrCopy(const CPrivateFolder& folder, const std::string& source, const std::string& name,
                const char* what, std::string& problem) {
    uint32_t error = 0;
    if (!plat::LinkOrCopyFile(source, folder.Path() + "/" + name, &error)) {
        problem = std::string("cannot put ") + what + source + " into the temporary folder (system error " +
                  std::to_string(error) + ")";
        return false;
    }
    return true;
}

}  // namespace

// Full and folded; links and junctions are taken as they are.
bool RealPath(const std::string& path, std::string& real) {
    const std::string absolute = AbsolutePath(path);
    if (absolute.empty()) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (plat::QueryPathKind(absolute, nullptr) == plat::PathKind::Missing) {
        errno = ENOENT;
        return false;
    }
    real = absolute;
    return true;
}

bool ListPlainFiles(const std::string& folder, std::vector<std::string>& names) {
    struct _wfinddata64i32_t entry;
    const intptr_t entries = _wfindfirst64i32(plat::SystemPath(folder + "/*").c_str(), &entry);
    if (entries == -1) {
        // An empty folder still has "." and "..": this is a folder that
        // cannot be read.
        return false;
    }
    do {
        std::string name;
        if ((entry.attrib & _A_SUBDIR) != 0 || !plat::WideToUtf8(entry.name, wcslen(entry.name), name)) {
            continue;
        }
        if (IsPlainFile(folder + "/" + name)) {
            names.push_back(name);
        }
    } while (_wfindnext64i32(entries, &entry) == 0);
    _findclose(entries);
    return true;
}

bool PlainFileStatus(const std::string& path, bool& plain) {
    const std::wstring wide = plat::SystemPath(path);
    struct _stat64 info;
    if (wide.empty()) {
        errno = ENOENT;
        return false;
    }
    if (_wstat64(wide.c_str(), &info) != 0) {
        return false;
    }
    plain = (info.st_mode & _S_IFMT) == _S_IFREG;
    return true;
}

bool CopyPlayerInto(const CPrivateFolder& folder, const std::string& player, std::string& problem) {
    return LinkOrCopy(folder, player, kPlayerCopyName, "the player ", problem);
}

bool ShelvePicture(const CPrivateFolder& folder, const std::string& source, const std::string& name,
                   std::string& problem) {
    return LinkOrCopy(folder, source, name, "", problem);
}
