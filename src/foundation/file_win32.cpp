// CFile on Windows, through the C runtime's descriptors (binary mode). The
// runtime reports the system's own error codes, which map through
// MapSystemError; link and junction checks ask the platform layer.

#include "foundation/file.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "foundation/crt_error.h"
#include "foundation/file_path_check.h"
#include "foundation/system_error.h"
#include "platform/system_paths.h"

namespace {

// One read or write call moves at most this much; larger requests loop.
constexpr unsigned kMaxTransfer = 1u << 30;
constexpr int64_t kMaxPosition = 0xFFFFFFFFLL;

bool ModeCanWrite(int32_t mode) {
    return mode == kOpenWrite || mode == kOpenReadWrite || mode == kOpenReadWriteShared;
}

bool ModeCanRead(int32_t mode) {
    return mode == kOpenRead || mode == kOpenReadWrite || mode == kOpenReadWriteShared;
}

// kOpenWrite truncates so that what is written is all there is. Modes
// without access open for reading, and reads and writes are refused.
int OpenFlags(int32_t mode) {
    switch (mode) {
    case kOpenWrite:
        return _O_WRONLY | _O_TRUNC;
    case kOpenReadWrite:
    case kOpenReadWriteShared:
        return _O_RDWR;
    default:
        return _O_RDONLY;
    }
}

ResultCode ErrnoResult(int err) {
    return NonZeroResult(MapErrno(err));
}

// A link or junction as the last component is never written through.
bool IsLink(const char* path) {
    return plat::QueryPathKind(path, nullptr) == plat::PathKind::Link;
}

}  // namespace

ResultCode CFile::Create(const char*, const char*) {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    // Exclusive: an existing name, a link included, gives "exists".
    ClearCrtError();
    int created = -1;
    if (_sopen_s(&created, spec.path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                 _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
        return LastCrtResult();
    }
    if (_close(created) != 0) {
        return LastCrtResult();
    }
    return resOK;
}

ResultCode CFile::Delete() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    ClearCrtError();
    if (_unlink(spec.path) != 0) {
        return LastCrtResult();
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
    if (ModeCanWrite(openMode) && IsLink(spec.path)) {
        return resBadPath;
    }
    ClearCrtError();
    int opened = -1;
    if (_sopen_s(&opened, spec.path, OpenFlags(openMode) | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                 _S_IREAD | _S_IWRITE) != 0) {
        ResultCode result = LastCrtResult();
        // A folder opened as a file is refused as the system refuses it.
        return result;
    }
    struct _stat64 info;
    if (_fstat64(opened, &info) != 0) {
        ResultCode result = LastCrtResult();
        _close(opened);
        return result;
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        // Folders, devices and pipes are not files to this library.
        _close(opened);
        return resNoPermission;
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
    ClearCrtError();
    int closed = _close(fd);
    ResultCode result = closed == 0 ? resOK : LastCrtResult();
    fd = -1;
    isOpen = false;
    return result;
}

ResultCode CFile::Flush() {
    if (!isOpen) {
        return resInvalid;
    }
    if (!ModeCanWrite(mode)) {
        return resOK;
    }
    ClearCrtError();
    if (_commit(fd) != 0) {
        return LastCrtResult();
    }
    return resOK;
}

ResultCode CFile::GetSize(uint32_t& size) {
    size = 0;
    if (!isOpen) {
        return resInvalid;
    }
    struct _stat64 info;
    ClearCrtError();
    if (_fstat64(fd, &info) != 0) {
        return LastCrtResult();
    }
    if (info.st_size < 0 || info.st_size > kMaxPosition) {
        return resFailed;
    }
    size = static_cast<uint32_t>(info.st_size);
    return resOK;
}

ResultCode CFile::SetSize(uint32_t length) {
    if (!isOpen) {
        return resInvalid;
    }
    ClearCrtError();
    if (_lseeki64(fd, static_cast<__int64>(length), SEEK_SET) < 0) {
        return LastCrtResult();
    }
    if (_chsize_s(fd, static_cast<__int64>(length)) != 0) {
        return LastCrtResult();
    }
    return resOK;
}

ResultCode CFile::GetPosition(uint32_t& position) {
    position = 0;
    if (!isOpen) {
        return resInvalid;
    }
    ClearCrtError();
    __int64 current = _lseeki64(fd, 0, SEEK_CUR);
    if (current < 0) {
        return LastCrtResult();
    }
    if (current > kMaxPosition) {
        return resFailed;
    }
    position = static_cast<uint32_t>(current);
    return resOK;
}

ResultCode CFile::SetPosition(int32_t origin, int32_t offset) {
    if (!isOpen) {
        return resInvalid;
    }
    int64_t base = 0;
    ClearCrtError();
    if (origin == kFromCurrent) {
        __int64 current = _lseeki64(fd, 0, SEEK_CUR);
        if (current < 0) {
            return LastCrtResult();
        }
        base = current;
    } else if (origin == kFromEnd) {
        struct _stat64 info;
        if (_fstat64(fd, &info) != 0) {
            return LastCrtResult();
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
        return resFailed;
    }
    if (_lseeki64(fd, static_cast<__int64>(target), SEEK_SET) < 0) {
        return LastCrtResult();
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
    if (!ModeCanRead(mode)) {
        return ErrnoResult(EBADF);
    }
    (void)reportEof;  // the runtime reports the end as a short read
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
        uint32_t left = wanted - done;
        unsigned chunk = left > kMaxTransfer ? kMaxTransfer : left;
        ClearCrtError();
        int got = _read(fd, bytes + done, chunk);
        if (got < 0) {
            count = done;
            return LastCrtResult();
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
    if (!ModeCanWrite(mode)) {
        return ErrnoResult(EBADF);
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
        uint32_t left = wanted - done;
        unsigned chunk = left > kMaxTransfer ? kMaxTransfer : left;
        ClearCrtError();
        int put = _write(fd, bytes + done, chunk);
        if (put < 0) {
            count = done;
            return LastCrtResult();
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
    ClearCrtError();
    if (_mkdir(spec.path) != 0) {
        return LastCrtFolderResult();
    }
    return resOK;
}

ResultCode CFile::DeleteFolder() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    ClearCrtError();
    if (_rmdir(spec.path) != 0) {
        return LastCrtFolderResult();
    }
    return resOK;
}

ResultCode CFile::MoveOver(const CFileSp& target) {
    if (!Terminated(spec) || !Terminated(target)) {
        return resBadPath;
    }
    // A link at the target is replaced, never written through.
    uint32_t error = 0;
    if (!plat::ReplaceFileByRename(spec.path, target.path, &error)) {
        return NonZeroResult(MapSystemError(error));
    }
    spec = target;
    return resOK;
}
