// Private folders on Windows: made fresh inside the program's private
// temporary folder (the per-user one, refused when it is a link or a
// junction), and removed with the files in them. Nothing the tool makes
// is nested, so a folder or junction found inside is left, and with it the
// folder.

#include "private_folder.h"

#include <direct.h>
#include <io.h>
#include <process.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>

#include "foundation/file_sp.h"
#include "foundation/temp_spec.h"
#include "platform/wide_text.h"

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

CPrivateFolder::~CPrivateFolder() { Remove(); }

bool CPrivateFolder::Make(const char* prefix) {
    Remove();
    char base[kFileSpPathCapacity];
    if (PrivateTempFolder(base, sizeof(base)) != resOK) {
        errno = EACCES;
        return false;
    }
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char path[kFileSpPathCapacity];
        const int written = std::snprintf(path, sizeof(path), "%s/%s.%d-%u", base, prefix, _getpid(), counter++);
        if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
            errno = ENAMETOOLONG;
            return false;
        }
        // A new folder or nothing: a name already there is never taken over.
        if (_wmkdir(plat::SystemPath(path).c_str()) == 0) {
            path_ = path;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

bool CPrivateFolder::Remove() {
    if (path_.empty()) {
        return true;
    }
    struct _wfinddata64i32_t entry;
    const intptr_t entries = _wfindfirst64i32(plat::SystemPath(path_ + "/*").c_str(), &entry);
    if (entries != -1) {
        do {
            std::string name;
            if ((entry.attrib & _A_SUBDIR) == 0 && plat::WideToUtf8(entry.name, wcslen(entry.name), name)) {
                _wunlink(plat::SystemPath(path_ + "/" + name).c_str());
            }
        } while (_wfindnext64i32(entries, &entry) == 0);
        _findclose(entries);
    }
    const bool ok = _wrmdir(plat::SystemPath(path_).c_str()) == 0;
    path_.clear();
    return ok;
}
