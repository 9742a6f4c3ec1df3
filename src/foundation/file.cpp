#include "foundation/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstring>

#include "foundation/file_path_check.h"
#include "foundation/system_error.h"

namespace {

// One read or write call moves at most this much; larger requests loop.
constexpr size_t kMaxTransfer = size_t{1} << 30;
constexpr int64_t kMaxPosition = 0xFFFFFFFFLL;

bool ModeCanWrite(int32_t mode) {
    return mode == kOpenWrite || mode == kOpenReadWrite || mode == kOpenReadWriteShared;
}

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

ResultCode ErrnoResult(int err) {
    return NonZeroResult(MapErrno(err));
}

}  // namespace

ResultCode CFile::Create(const char*, const char*) {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    // Exclusive: an existing name, a dangling link included, gives EEXIST.
    int created = open(spec.path, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (created < 0) {
        return LastErrnoResult();
    }
    if (close(created) != 0) {
        return LastErrnoResult();
    }
    return resOK;
}

ResultCode CFile::Delete() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    if (unlink(spec.path) != 0) {
        return LastErrnoResult();
    }
    return resOK;
}

ResultCode CFile::Open(int32_t openMode) {
    if (isOpen) {
        // Reopening replaces the old descriptor rather than leaking it.
        CFile::Close();
    }
    if (!Terminated(spec)) {
        return resBadPath;
    }
    // Non-blocking so that a pipe planted under a picture's name cannot
    // stall the open; regular files ignore the flag.
    int flags = OpenFlags(openMode) | O_CLOEXEC;
    if ((flags & O_PATH) == 0) {
        flags |= O_NONBLOCK;
    }
    int opened = open(spec.path, flags);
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
        return resNoPermission;
    }
    if ((flags & O_NONBLOCK) != 0) {
        int current = fcntl(opened, F_GETFL);
        if (current >= 0) {
            fcntl(opened, F_SETFL, current & ~O_NONBLOCK);
        }
    }
    fd = opened;
    mode = openMode;
    isOpen = true;
    return resOK;
}

ResultCode CFile::Close() {
    if (!isOpen) {
        return resInvalid;
    }
    Flush();
    int closed = close(fd);
    int err = errno;
    fd = -1;
    isOpen = false;
    return closed == 0 ? resOK : ErrnoResult(err);
}

ResultCode CFile::Flush() {
    if (!isOpen) {
        return resInvalid;
    }
    if (!ModeCanWrite(mode)) {
        return resOK;
    }
    if (fdatasync(fd) != 0) {
        return LastErrnoResult();
    }
    return resOK;
}

ResultCode CFile::GetSize(uint32_t& size) {
    size = 0;
    if (!isOpen) {
        return resInvalid;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        return LastErrnoResult();
    }
    if (info.st_size < 0 || info.st_size > kMaxPosition) {
        return ErrnoResult(EOVERFLOW);
    }
    size = static_cast<uint32_t>(info.st_size);
    return resOK;
}

ResultCode CFile::SetSize(uint32_t length) {
    if (!isOpen) {
        return resInvalid;
    }
    if (lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0) {
        return LastErrnoResult();
    }
    if (ftruncate(fd, static_cast<off_t>(length)) != 0) {
        return LastErrnoResult();
    }
    return resOK;
}

ResultCode CFile::GetPosition(uint32_t& position) {
    position = 0;
    if (!isOpen) {
        return resInvalid;
    }
    off_t current = lseek(fd, 0, SEEK_CUR);
    if (current < 0) {
        return LastErrnoResult();
    }
    if (current > kMaxPosition) {
        return ErrnoResult(EOVERFLOW);
    }
    position = static_cast<uint32_t>(current);
    return resOK;
}

ResultCode CFile::SetPosition(int32_t origin, int32_t offset) {
    if (!isOpen) {
        return resInvalid;
    }
    int64_t base = 0;
    if (origin == kFromCurrent) {
        off_t current = lseek(fd, 0, SEEK_CUR);
        if (current < 0) {
            return LastErrnoResult();
        }
        base = current;
    } else if (origin == kFromEnd) {
        struct stat info;
        if (fstat(fd, &info) != 0) {
            return LastErrnoResult();
        }
        base = info.st_size;
    } else if (origin != kFromStart) {
        return resBadParameter;
    }
    int64_t target = base + offset;
    if (target < 0) {
        return resBadParameter;
    }
    if (target > kMaxPosition) {
        return ErrnoResult(EOVERFLOW);
    }
    if (lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        return LastErrnoResult();
    }
    return resOK;
}

ResultCode CFile::Read(uint32_t& count, void* buffer, bool reportEof) {
    uint32_t wanted = count;
    count = 0;
    if (!isOpen) {
        return resInvalid;
    }
    if (wanted == 0) {
        return resOK;
    }
    if (buffer == nullptr) {
        return resBadParameter;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
        size_t chunk = wanted - done;
        if (chunk > kMaxTransfer) {
            chunk = kMaxTransfer;
        }
        ssize_t got = read(fd, bytes + done, chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            count = done;
            ResultCode result = LastErrnoResult();
            return (result == resEndOfFile && !reportEof) ? resOK : result;
        }
        if (got == 0) {
            break;  // the end of the file: a short read, not a failure
        }
        done += static_cast<uint32_t>(got);
    }
    count = done;
    return resOK;
}

ResultCode CFile::Write(uint32_t& count, const void* buffer) {
    uint32_t wanted = count;
    count = 0;
    if (!isOpen) {
        return resInvalid;
    }
    if (wanted == 0) {
        return resOK;
    }
    if (buffer == nullptr) {
        return resBadParameter;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
        size_t chunk = wanted - done;
        if (chunk > kMaxTransfer) {
            chunk = kMaxTransfer;
        }
        ssize_t put = write(fd, bytes + done, chunk);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            count = done;
            return LastErrnoResult();
        }
        if (put == 0) {
            count = done;
            return resIOError;  // no progress: never spin
        }
        done += static_cast<uint32_t>(put);
    }
    count = done;
    return resOK;
}

ResultCode CFile::CreateFolder() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    if (mkdir(spec.path, 0777) != 0) {
        return LastFolderErrnoResult();
    }
    return resOK;
}

ResultCode CFile::DeleteFolder() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    if (rmdir(spec.path) != 0) {
        return LastFolderErrnoResult();
    }
    return resOK;
}

ResultCode CFile::MoveOver(const CFileSp& target) {
    if (!Terminated(spec) || !Terminated(target)) {
        return resBadPath;
    }
    if (std::rename(spec.path, target.path) != 0) {
        return LastErrnoResult();
    }
    spec = target;
    return resOK;
}
