// Run folders on Windows: "run-<process id>-<n>" inside the private
// temporary folder, held by a file "lock" kept open without sharing. While
// its run lives, the lock cannot be opened or deleted, so the folder cannot
// go; once the process ends (however it ended), the system closes the file
// and the next start may clear the folder. A folder is emptied before its
// lock goes, so one that could not be emptied keeps its lock and is cleared
// by a later start.

#include "foundation/run_temp_folder.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <direct.h>
#include <string>

#include "foundation/crt_error.h"
#include "foundation/file_sp.h"
#include "foundation/temp_spec.h"
#include "platform/system_paths.h"
#include "platform/wide_text.h"

namespace {

// Room kept after a run folder's name for a temporary name and an extension.
constexpr size_t kNameRoom = sizeof("/axiFFFF.TMP.jpg") - 1;
constexpr char kLockName[] = "lock";
// Names tried for a run folder: an earlier process of the same id may have
// left one that could not be removed.
constexpr int kNameAttempts = 1024;
// A run folder without a lock this old was left, not being made.
constexpr time_t kLocklessAgeSeconds = 60;

std::string gRunFolder;
int gLock = -1;
unsigned gRunCount = 0;

// The system's wide name of a path, and an entry's name as UTF-8 (empty
// when UTF-8 cannot carry it).
std::wstring Wide(const std::string& path) { return plat::SystemPath(path); }
std::string Name(const _wfinddata64i32_t& entry) {
    std::string name;
    plat::WideToUtf8(entry.name, wcslen(entry.name), name);
    return name;
}

bool IsLink(const std::string& path) {
    return plat::QueryPathKind(path, nullptr) == plat::PathKind::Link;
}

// Removes the plain files of a folder, its lock last, then the folder;
// false when anything stayed. A link among the files goes as a link; a
// folder or a junction inside stays, and with it the folder and its lock.
bool RemoveFolder(const std::string& folder) {
    bool emptied = true;
    struct _wfinddata64i32_t entry;
    intptr_t entries = _wfindfirst64i32(Wide(folder + "/*").c_str(), &entry);
    if (entries != -1) {
        do {
            const std::string name = Name(entry);
            if (name == "." || name == ".." || name == kLockName) {
                continue;
            }
            if ((entry.attrib & _A_SUBDIR) != 0 || _wunlink(Wide(folder + "/" + name).c_str()) != 0) {
                emptied = false;
            }
        } while (_wfindnext64i32(entries, &entry) == 0);
        _findclose(entries);
    }
    if (!emptied) {
        return false;
    }
    _wunlink(Wide(folder + "/" + kLockName).c_str());
    return _wrmdir(Wide(folder).c_str()) == 0;
}

// Whether a run still holds the folder's lock; `*present` says whether the
// folder has one at all.
bool LockHeld(const std::string& folder, bool* present) {
    int lock = -1;
    ClearCrtError();
    if (_wsopen_s(&lock, Wide(folder + "/" + kLockName).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYRW, 0) == 0) {
        _close(lock);
        *present = true;
        return false;
    }
    *present = errno != ENOENT;
    return *present;
}

bool OlderThan(const std::string& folder, time_t seconds) {
    struct _stat64 info;
    return _wstat64(Wide(folder).c_str(), &info) == 0 && std::time(nullptr) - info.st_mtime > seconds;
}

// Makes a run folder under the first free name and locks it.
ResultCode MakeRunFolder(const char* base) {
    ResultCode result = resAlreadyExists;
    for (int attempt = 0; attempt < kNameAttempts && result == resAlreadyExists; ++attempt) {
        char name[kFileSpPathCapacity];
        const int written = std::snprintf(name, sizeof(name), "%s/run-%d-%u", base, _getpid(), gRunCount++);
        if (written < 0 || static_cast<size_t>(written) + kNameRoom >= sizeof(name)) {
            return resBadPath;
        }
        ClearCrtError();
        if (_wmkdir(Wide(name).c_str()) != 0) {
            result = LastCrtFolderResult();
            continue;
        }
        int lock = -1;
        ClearCrtError();
        if (_wsopen_s(&lock, Wide(std::string(name) + "/" + kLockName).c_str(),
                      _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                      _S_IREAD | _S_IWRITE) != 0) {
            result = LastCrtResult();
            _wrmdir(Wide(name).c_str());
            return result;
        }
        gLock = lock;
        gRunFolder = name;
        return resOK;
    }
    return result;
}

// Whether the held folder is still inside `privateFolder` (the temporary
// folder may have moved since it was made).
bool HeldFolderIn(const char* privateFolder) {
    const std::string prefix = std::string(privateFolder) + "/";
    return gRunFolder.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

ResultCode RunTempFolder(char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return resBadParameter;
    }
    out[0] = '\0';
    char base[kFileSpPathCapacity];
    ResultCode result = PrivateTempFolder(base, sizeof(base));
    if (result != resOK) {
        return result;
    }
    if (!gRunFolder.empty() && !HeldFolderIn(base)) {
        ReleaseRunTempFolder();
    }
    if (gRunFolder.empty()) {
        result = MakeRunFolder(base);
        if (result != resOK) {
            return result;
        }
    }
    if (gRunFolder.size() + kNameRoom >= capacity) {
        return resBadPath;
    }
    std::memcpy(out, gRunFolder.c_str(), gRunFolder.size() + 1);
    return resOK;
}

bool ReleaseRunTempFolder() {
    if (gRunFolder.empty()) {
        return true;
    }
    if (gLock != -1) {
        _close(gLock);
        gLock = -1;
    }
    const bool gone = RemoveFolder(gRunFolder);
    gRunFolder.clear();
    return gone;
}

void ClearStaleTempFolders() {
    // Nothing is created here, and a private folder that is a link or a
    // junction is not followed.
    char base[kFileSpPathCapacity];
    if (PrivateTempFolderName(base, sizeof(base)) != resOK ||
        plat::QueryPathKind(base, nullptr) != plat::PathKind::Folder) {
        return;
    }
    struct _wfinddata64i32_t entry;
    intptr_t entries = _wfindfirst64i32(Wide(std::string(base) + "/run-*").c_str(), &entry);
    if (entries == -1) {
        return;
    }
    do {
        const std::string folder = std::string(base) + "/" + Name(entry);
        if ((entry.attrib & _A_SUBDIR) == 0 || folder == gRunFolder || IsLink(folder)) {
            continue;
        }
        // A held lock cannot be opened: its run is alive. A folder with no
        // lock is being made, unless it is old.
        bool locked = false;
        if (LockHeld(folder, &locked) || (!locked && !OlderThan(folder, kLocklessAgeSeconds))) {
            continue;
        }
        RemoveFolder(folder);
    } while (_wfindnext64i32(entries, &entry) == 0);
    _findclose(entries);
}
