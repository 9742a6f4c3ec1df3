// CFile's system calls on Linux; failures map errno through MapErrno
// (MapFolderErrno for folders).

#include "foundation/file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/system_error.h"

namespace file_calls {

namespace {

// Access flags per mode. Opens that can write refuse a link as the last
// component; kOpenWrite truncates so that what is written is all there is.
// Modes without access get a path-only descriptor: it can be sized and
// closed, and reads and writes fail with EBADF.
int OpenFlags(int32_t mode) {
    switch (mode) {
    case kOpenRead:
        return O_RDONLY;
    case kOpenWrite:
        return O_WRONLY | O_TRUNC | O_NOFOLLOW;
    case kOpenReadWrite:
    case kOpenReadWriteShared:
        return O_RDWR | O_NOFOLLOW;
    default:
        return O_PATH;
    }
}

}  // namespace

ResultCode CreateExclusive(const char* path, int& fd, bool program) {
    // Exclusive: an existing name, a dangling link included, gives EEXIST.
    const int created =
        open(path, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, program ? 0755 : 0644);
    if (created < 0) {
        return LastErrnoResult();
    }
    fd = created;
    return resOK;
}

ResultCode CreateNew(const char* path) {
    int created = -1;
    const ResultCode result = CreateExclusive(path, created);
    return result != resOK ? result : CloseFile(created);
}

ResultCode Remove(const char* path) {
    return unlink(path) == 0 ? resOK : LastErrnoResult();
}

ResultCode OpenExisting(const char* path, int32_t mode, int& fd, bool* notRegular) {
    // Non-blocking so that a pipe planted under a picture's name cannot
    // stall the open; regular files ignore the flag.
    int flags = OpenFlags(mode) | O_CLOEXEC;
    if ((flags & O_PATH) == 0) {
        flags |= O_NONBLOCK;
    }
    int opened = open(path, flags);
    if (opened < 0) {
        return LastErrnoResult();
    }
    struct stat info;
    if (fstat(opened, &info) != 0) {
        ResultCode result = LastErrnoResult();
        close(opened);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        // Folders, devices and pipes are not files to this library.
        close(opened);
        if (notRegular != nullptr) {
            *notRegular = true;
        }
        return resNoPermission;
    }
    if ((flags & O_NONBLOCK) != 0) {
        int current = fcntl(opened, F_GETFL);
        if (current >= 0) {
            fcntl(opened, F_SETFL, current & ~O_NONBLOCK);
        }
    }
    fd = opened;
    return resOK;
}

ResultCode CloseFile(int fd) {
    return close(fd) == 0 ? resOK : LastErrnoResult();
}

ResultCode Sync(int fd) {
    return fdatasync(fd) == 0 ? resOK : LastErrnoResult();
}

ResultCode SizeOf(int fd, int64_t& size) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        return LastErrnoResult();
    }
    size = info.st_size;
    return resOK;
}

ResultCode PositionOf(int fd, int64_t& position) {
    off_t current = lseek(fd, 0, SEEK_CUR);
    if (current < 0) {
        return LastErrnoResult();
    }
    position = current;
    return resOK;
}

ResultCode Seek(int fd, int64_t position) {
    return lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0 ? LastErrnoResult() : resOK;
}

ResultCode Truncate(int fd, int64_t length) {
    return ftruncate(fd, static_cast<off_t>(length)) == 0 ? resOK : LastErrnoResult();
}

ResultCode ReadSome(int fd, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    ssize_t got;
    do {
        got = read(fd, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return LastErrnoResult();
    }
    done = static_cast<uint32_t>(got);
    return resOK;
}

ResultCode WriteSome(int fd, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    ssize_t put;
    do {
        put = write(fd, buffer, count);
    } while (put < 0 && errno == EINTR);
    if (put < 0) {
        return LastErrnoResult();
    }
    done = static_cast<uint32_t>(put);
    return resOK;
}

ResultCode MakeFolder(const char* path) {
    return mkdir(path, 0777) == 0 ? resOK : LastFolderErrnoResult();
}

ResultCode RemoveFolder(const char* path) {
    return rmdir(path) == 0 ? resOK : LastFolderErrnoResult();
}

ResultCode Rename(const char* from, const char* to) {
    return std::rename(from, to) == 0 ? resOK : LastErrnoResult();
}

ResultCode FolderNames(const char* folder, std::vector<std::string>& names) {
    names.clear();
    DIR* listing = opendir(folder);
    if (listing == nullptr) {
        return LastFolderErrnoResult();
    }
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(listing);
    return resOK;
}

ResultCode ModifiedTime(const char* path, int64_t& seconds) {
    struct stat info;
    if (lstat(path, &info) != 0) {
        return LastErrnoResult();
    }
    seconds = static_cast<int64_t>(info.st_mtime);
    return resOK;
}

}  // namespace file_calls
