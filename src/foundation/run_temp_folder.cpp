#include "foundation/run_temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/system_error.h"
#include "foundation/temp_spec.h"

namespace {

constexpr char kRunPrefix[] = "run-";
constexpr char kStagingPrefix[] = ".new-";
constexpr size_t kSuffixLength = 6;  // mkdtemp's XXXXXX
// Room kept after a run folder's name for a temporary name and an extension.
constexpr size_t kNameRoom = sizeof("/axiFFFF.TMP.jpg") - 1;
// A staging folder this old was left by a run that died while making it.
constexpr time_t kStagingAgeSeconds = 60;
constexpr int kNameAttempts = 16;

struct RunFolder {
    int fd = -1;  // the folder itself; holds the lock
    char path[kFileSpPathCapacity] = {};
};
RunFolder gRun;

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int OpenFolderAt(int at, const char* name) {
    return openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool OwnedFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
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

// Deletes what a run folder holds. Links go as links; a run makes no
// sub-folders, so only empty ones are taken.
void EmptyFolder(int folder) {
    for (const std::string& name : EntryNames(folder)) {
        if (unlinkat(folder, name.c_str(), 0) != 0 && errno == EISDIR) {
            unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        }
    }
}

// Renames without replacing: an empty folder of another run under the
// same name must never be taken over.
bool RenameNew(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    struct stat info;
    if (lstat(to, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to) == 0;
}

// Made under a staging name, locked, then renamed: a "run-" folder is held
// from the moment it has that name.
ResultCode MakeRunFolder(const char* privateFolder) {
    ResultCode result = resFileExists;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char staging[kFileSpPathCapacity];
        char named[kFileSpPathCapacity];
        const int length = std::snprintf(staging, sizeof(staging), "%s/%sXXXXXX", privateFolder,
                                         kStagingPrefix);
        const int namedLength = std::snprintf(named, sizeof(named), "%s/%sXXXXXX", privateFolder,
                                              kRunPrefix);
        if (length < 0 || namedLength < 0 ||
            static_cast<size_t>(namedLength) + kNameRoom >= sizeof(named) ||
            static_cast<size_t>(length) >= sizeof(staging)) {
            return resBadPath;
        }
        if (mkdtemp(staging) == nullptr) {
            return LastFolderErrnoResult();
        }
        std::memcpy(named + namedLength - kSuffixLength, staging + length - kSuffixLength,
                    kSuffixLength);
        const int fd = open(staging, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && RenameNew(staging, named)) {
            gRun.fd = fd;
            std::memcpy(gRun.path, named, static_cast<size_t>(namedLength) + 1);
            return resOK;
        }
        const bool taken = errno == EEXIST;
        result = LastFolderErrnoResult();
        if (fd >= 0) {
            close(fd);
        }
        rmdir(staging);
        if (!taken) {
            return result;
        }
    }
    return result;
}

// Whether the held folder is still the one its path names, inside `privateFolder`.
bool HeldFolderIn(const char* privateFolder) {
    const size_t length = std::strlen(privateFolder);
    if (std::strncmp(gRun.path, privateFolder, length) != 0 || gRun.path[length] != '/') {
        return false;
    }
    struct stat held;
    struct stat named;
    return fstat(gRun.fd, &held) == 0 && held.st_nlink > 0 && lstat(gRun.path, &named) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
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
    char privateFolder[kFileSpPathCapacity];
    ResultCode result = PrivateTempFolder(privateFolder, sizeof(privateFolder));
    if (result != resOK) {
        return result;
    }
    // The temporary folder moved, or the held one was removed under us.
    if (gRun.fd >= 0 && !HeldFolderIn(privateFolder)) {
        ReleaseRunTempFolder();
    }
    if (gRun.fd < 0) {
        result = MakeRunFolder(privateFolder);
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

void ReleaseRunTempFolder() {
    if (gRun.fd < 0) {
        return;
    }
    struct stat held;
    struct stat named;
    if (fstat(gRun.fd, &held) == 0 && lstat(gRun.path, &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        EmptyFolder(gRun.fd);
        rmdir(gRun.path);
    }
    close(gRun.fd);
    gRun.fd = -1;
    gRun.path[0] = '\0';
}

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
