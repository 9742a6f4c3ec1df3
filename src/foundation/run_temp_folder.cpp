// Run folders on Linux. Everything after the private folder's check works
// on descriptors: the private folder as it was checked, and the run folder
// as it was made. A name swapped in the shared temporary folder meanwhile (a
// link to another user's folder, say) leads nowhere the run goes.

#include "foundation/run_temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/random_name.h"
#include "foundation/system_error.h"
#include "foundation/temp_spec.h"

namespace {

constexpr char kRunPrefix[] = "run-";
constexpr char kStagingPrefix[] = ".new-";
// Room kept after a run folder's name for a temporary name and an extension.
constexpr size_t kNameRoom = sizeof("/axiFFFF.TMP.jpg") - 1;
// A staging folder this old was left by a run that died while making it.
constexpr time_t kStagingAgeSeconds = 60;
constexpr int kNameAttempts = 16;
// Runs make no sub-folders (a player run by the tool may); this only bounds
// what someone may have nested there.
constexpr int kMaxDepth = 32;

struct RunFolder {
    int parent = -1;  // the private folder, as checked
    int fd = -1;      // the run folder itself; holds the lock
    char name[sizeof(kRunPrefix) + kRandomNameLength] = {};  // its name in the parent
    char privateName[kFileSpPathCapacity] = {};  // the private folder's name when made
    char path[kFileSpPathCapacity] = {};         // what RunTempFolder hands out
};
RunFolder gRun;
bool gExitClearingSet = false;

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int OpenFolderAt(int at, const char* name) {
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool OwnedFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> EntryNames(int folder) {
    std::vector<std::string> names;
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return names;
    }
    DIR* listing = fdopendir(copy);
    if (listing == nullptr) {
        close(copy);
        return names;
    }
    rewinddir(listing);  // the copy shares the original's position
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(listing);
    return names;
}

// Deletes everything in the folder open at `folder`, where it is: a link
// goes as a link, never its target, and a sub-folder is opened without
// following a link and emptied before it goes. False when anything stayed.
bool EmptyFolder(int folder, int depth = 0) {
    bool emptied = true;
    for (const std::string& name : EntryNames(folder)) {
        if (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) {
            continue;
        }
        if ((errno != EISDIR && errno != EPERM) || depth >= kMaxDepth) {
            emptied = false;
            continue;
        }
        const int inner = OpenFolderAt(folder, name.c_str());
        const bool gone = inner >= 0 && EmptyFolder(inner, depth + 1) &&
                          unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
        if (inner >= 0) {
            close(inner);
        }
        emptied = emptied && gone;
    }
    return emptied;
}

// Renames without replacing: an empty folder of another run under the
// same name must never be taken over.
bool RenameNew(int parent, const char* from, const char* to) {
    if (renameat2(parent, from, parent, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    struct stat info;
    if (fstatat(parent, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return renameat(parent, from, parent, to) == 0;
}

// Made under a staging name, locked, then renamed: a "run-" folder is held
// from the moment it has that name. Fills gRun.fd and gRun.name.
ResultCode MakeRunFolder(int parent) {
    ResultCode result = resFileExists;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[kRandomNameLength + 1];
        RandomNameSuffix(suffix);
        char staging[sizeof(kStagingPrefix) + kRandomNameLength];
        char named[sizeof(gRun.name)];
        std::snprintf(staging, sizeof(staging), "%s%s", kStagingPrefix, suffix);
        std::snprintf(named, sizeof(named), "%s%s", kRunPrefix, suffix);
        if (mkdirat(parent, staging, 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return LastFolderErrnoResult();
        }
        // The umask may have taken bits the owner needs.
        fchmodat(parent, staging, 0700, 0);
        const int fd = OpenFolderAt(parent, staging);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && RenameNew(parent, staging, named)) {
            gRun.fd = fd;
            std::memcpy(gRun.name, named, sizeof(named));
            return resOK;
        }
        const bool taken = errno == EEXIST;
        result = LastFolderErrnoResult();
        if (fd >= 0) {
            close(fd);
        }
        unlinkat(parent, staging, AT_REMOVEDIR);
        if (!taken) {
            return result;
        }
    }
    return result;
}

// The name handed out for the held folder: the system's name of the
// descriptor itself, so that every file made or read by that name lands in
// this very folder; its name in the private folder when /proc is missing.
void NameHeldFolder() {
    char own[sizeof("/proc/self/fd/") + 12];
    std::snprintf(own, sizeof(own), "/proc/self/fd/%d", gRun.fd);
    struct stat held;
    struct stat named;
    if (fstat(gRun.fd, &held) == 0 && stat(own, &named) == 0 && SameFile(held, named)) {
        std::snprintf(gRun.path, sizeof(gRun.path), "%s", own);
        return;
    }
    std::snprintf(gRun.path, sizeof(gRun.path), "%s/%s", gRun.privateName, gRun.name);
}

// Whether the held folder still serves: the temporary folder was not
// changed since, and the folder was not removed under the run.
bool StillHeld(const char* privateName) {
    struct stat held;
    return std::strcmp(gRun.privateName, privateName) == 0 && fstat(gRun.fd, &held) == 0 &&
           held.st_nlink > 0;
}

void ReleaseAtExit() { (void)ReleaseRunTempFolder(); }

ResultCode MakeHeldFolder() {
    int parent = -1;
    ResultCode result = OpenPrivateTempFolder(gRun.privateName, sizeof(gRun.privateName), &parent);
    if (result != resOK) {
        gRun.privateName[0] = '\0';
        return result;
    }
    result = MakeRunFolder(parent);
    if (result != resOK) {
        close(parent);
        gRun.privateName[0] = '\0';
        return result;
    }
    gRun.parent = parent;
    NameHeldFolder();
    // An ending that skips the player's own clean-up but still runs exit
    // (the toolkit's, when the display goes away) takes the folder too.
    if (!gExitClearingSet) {
        gExitClearingSet = std::atexit(ReleaseAtExit) == 0;
    }
    return resOK;
}

// Clears one entry of the private folder when it is a run folder nobody holds.
void ClearIfStale(int parent, const char* name) {
    const bool staging = StartsWith(name, kStagingPrefix);
    if (!staging && !StartsWith(name, kRunPrefix)) {
        return;
    }
    const int folder = OpenFolderAt(parent, name);
    if (folder < 0) {
        return;  // a link, a file, or gone meanwhile
    }
    struct stat info;
    bool stale = fstat(folder, &info) == 0 && OwnedFolder(info);
    if (stale && staging) {
        stale = std::time(nullptr) - info.st_mtime > kStagingAgeSeconds;
    }
    // A running show holds its folder; this run's own is held through
    // another open and so refuses this lock too.
    if (stale && flock(folder, LOCK_EX | LOCK_NB) == 0) {
        EmptyFolder(folder);
        unlinkat(parent, name, AT_REMOVEDIR);
    }
    close(folder);
}

}  // namespace

ResultCode RunTempFolder(char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return resBadParameter;
    }
    out[0] = '\0';
    char privateName[kFileSpPathCapacity];
    ResultCode result = PrivateTempFolderName(privateName, sizeof(privateName));
    if (result != resOK) {
        return result;
    }
    if (gRun.fd >= 0 && !StillHeld(privateName)) {
        ReleaseRunTempFolder();
    }
    if (gRun.fd < 0) {
        result = MakeHeldFolder();
        if (result != resOK) {
            return result;
        }
    }
    const size_t length = std::strlen(gRun.path);
    if (length + kNameRoom >= capacity) {
        return resBadPath;
    }
    std::memcpy(out, gRun.path, length + 1);
    return resOK;
}

bool ReleaseRunTempFolder() {
    if (gRun.fd < 0) {
        return true;
    }
    bool gone = EmptyFolder(gRun.fd);
    // Its name goes only while it still names this folder.
    struct stat held;
    struct stat named;
    if (fstat(gRun.fd, &held) == 0 &&
        fstatat(gRun.parent, gRun.name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named)) {
        gone = unlinkat(gRun.parent, gRun.name, AT_REMOVEDIR) == 0 && gone;
    }
    close(gRun.fd);
    close(gRun.parent);
    gRun = RunFolder();
    return gone;
}

int RunTempFolderDescriptor() { return gRun.fd; }

void ClearStaleTempFolders() {
    char privateFolder[kFileSpPathCapacity];
    if (PrivateTempFolderName(privateFolder, sizeof(privateFolder)) != resOK) {
        return;
    }
    const int folder = open(privateFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    struct stat info;
    if (fstat(folder, &info) == 0 && OwnedFolder(info)) {
        for (const std::string& name : EntryNames(folder)) {
            ClearIfStale(folder, name.c_str());
        }
    }
    close(folder);
}
