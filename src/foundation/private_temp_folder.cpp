// PrivateTempFolder and PrivateTempFolderName on Linux.

#include "foundation/temp_spec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/system_error.h"

ResultCode PrivateTempFolderName(char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) {
        return resBadParameter;
    }
    out[0] = '\0';
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || base[0] != '/') {
        base = "/tmp";
    }
    size_t baseLength = std::strlen(base);
    while (baseLength > 1 && base[baseLength - 1] == '/') {
        --baseLength;
    }
    if (baseLength == 1) {
        baseLength = 0;  // the root: avoid "//glimmerly-..."
    }
    const uid_t uid = geteuid();
    int written = std::snprintf(out, capacity, "%.*s/glimmerly-%lu", static_cast<int>(baseLength),
                                base, static_cast<unsigned long>(uid));
    if (written < 0 || static_cast<size_t>(written) + kTempNameLength >= capacity) {
        out[0] = '\0';
        return resBadPath;
    }
    return resOK;
}

ResultCode OpenPrivateTempFolder(char* out, size_t capacity, int* fd) {
    *fd = -1;
    ResultCode result = PrivateTempFolderName(out, capacity);
    if (result != resOK) {
        return result;
    }
    if (mkdir(out, 0700) == 0) {
        // The umask may have taken bits the owner needs.
        if (chmod(out, 0700) != 0) {
            return LastFolderErrnoResult();
        }
    } else if (errno != EEXIST) {
        return LastFolderErrnoResult();
    }
    // Check the very folder the name leads to: a link or a non-folder under
    // our name is refused, not followed. A path-only descriptor needs no
    // permission on the folder itself, and serves the *at() calls.
    const int folder = open(out, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return (errno == ELOOP || errno == ENOTDIR) ? resNoPermission : LastFolderErrnoResult();
    }
    struct stat info;
    if (fstat(folder, &info) != 0) {
        result = LastFolderErrnoResult();
    } else if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        // Only a folder that is ours alone can hold names others cannot plant.
        result = resNoPermission;
    }
    if (result != resOK) {
        close(folder);
        return result;
    }
    *fd = folder;
    return resOK;
}

ResultCode PrivateTempFolder(char* out, size_t capacity) {
    int folder = -1;
    const ResultCode result = OpenPrivateTempFolder(out, capacity, &folder);
    if (folder >= 0) {
        close(folder);
    }
    return result;
}
