// CFile's system calls on Windows, through the C runtime's descriptors
// (binary mode) and its wide-character calls: names are UTF-8 here and the
// system's UTF-16 below, in the form that passes the classic length limit.
// The runtime reports the system's own error codes, which map through
// MapSystemError; link and junction checks ask the platform layer.

#include "foundation/file_calls.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

#include "foundation/crt_error.h"
#include "foundation/system_error.h"
#include "platform/system_paths.h"
#include "platform/wide_text.h"

namespace file_calls {

namespace {

// kOpenWrite truncates so that what is written is all there is. Modes
// without access open for reading; CFile refuses their reads and writes.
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

// A link or junction as the last component is never written through.
bool IsLink(const char* path) {
    return plat::QueryPathKind(path, nullptr) == plat::PathKind::Link;
}

// The system's name for `path`; empty for a path that is not UTF-8, which
// no file can have.
std::wstring Wide(const char* path) { return plat::SystemPath(path != nullptr ? path : ""); }

}  // namespace

ResultCode CreateExclusive(const char* path, int& fd, bool) {
    // Exclusive: an existing name, a link included, gives "exists".
    const std::wstring wide = Wide(path);
    if (wide.empty()) return resBadPath;
    ClearCrtError();
    int created = -1;
    if (_wsopen_s(&created, wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
        return LastCrtResult();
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
    const std::wstring wide = Wide(path);
    if (wide.empty()) return resBadPath;
    ClearCrtError();
    return _wunlink(wide.c_str()) == 0 ? resOK : LastCrtResult();
}

ResultCode OpenExisting(const char* path, int32_t mode, int& fd, bool* notRegular) {
    const std::wstring wide = Wide(path);
    if (wide.empty() || (ModeCanWrite(mode) && IsLink(path))) {
        return resBadPath;
    }
    ClearCrtError();
    int opened = -1;
    if (_wsopen_s(&opened, wide.c_str(), OpenFlags(mode) | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0) {
        // A folder opened as a file is refused as the system refuses it.
        const ResultCode result = LastCrtResult();
        if (notRegular != nullptr && plat::QueryPathKind(path, nullptr) == plat::PathKind::Folder) {
            *notRegular = true;
        }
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
        if (notRegular != nullptr) {
            *notRegular = true;
        }
        return resNoPermission;
    }
    fd = opened;
    return resOK;
}

ResultCode CloseFile(int fd) {
    ClearCrtError();
    return _close(fd) == 0 ? resOK : LastCrtResult();
}

ResultCode Sync(int fd) {
    ClearCrtError();
    return _commit(fd) == 0 ? resOK : LastCrtResult();
}

ResultCode SizeOf(int fd, int64_t& size) {
    ClearCrtError();
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0) {
        return LastCrtResult();
    }
    size = info.st_size;
    return resOK;
}

ResultCode PositionOf(int fd, int64_t& position) {
    ClearCrtError();
    __int64 current = _lseeki64(fd, 0, SEEK_CUR);
    if (current < 0) {
        return LastCrtResult();
    }
    position = current;
    return resOK;
}

ResultCode Seek(int fd, int64_t position) {
    ClearCrtError();
    return _lseeki64(fd, static_cast<__int64>(position), SEEK_SET) < 0 ? LastCrtResult() : resOK;
}

ResultCode Truncate(int fd, int64_t length) {
    ClearCrtError();
    return _chsize_s(fd, static_cast<__int64>(length)) == 0 ? resOK : LastCrtResult();
}

ResultCode ReadSome(int fd, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    ClearCrtError();
    int got = _read(fd, buffer, count);
    if (got < 0) {
        return LastCrtResult();
    }
    done = static_cast<uint32_t>(got);
    return resOK;
}

ResultCode WriteSome(int fd, const void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    ClearCrtError();
    int put = _write(fd, buffer, count);
    if (put < 0) {
        return LastCrtResult();
    }
    done = static_cast<uint32_t>(put);
    return resOK;
}

ResultCode MakeFolder(const char* path) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) return resBadPath;
    ClearCrtError();
    return _wmkdir(wide.c_str()) == 0 ? resOK : LastCrtFolderResult();
}

ResultCode RemoveFolder(const char* path) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) return resBadPath;
    ClearCrtError();
    return _wrmdir(wide.c_str()) == 0 ? resOK : LastCrtFolderResult();
}

ResultCode Rename(const char* from, const char* to) {
    // A link at the target is replaced, never written through.
    uint32_t error = 0;
    if (!plat::ReplaceFileByRename(from, to, &error)) {
        return NonZeroResult(MapSystemError(error));
    }
    return resOK;
}

ResultCode FolderNames(const char* folder, std::vector<std::string>& names) {
    names.clear();
    const std::wstring pattern = Wide((std::string(folder != nullptr ? folder : "") + "/*").c_str());
    if (pattern.empty()) return resBadPath;
    struct _wfinddata64i32_t entry;
    ClearCrtError();
    const intptr_t entries = _wfindfirst64i32(pattern.c_str(), &entry);
    if (entries == -1) {
        return errno == ENOENT ? resOK : LastCrtFolderResult();  // ENOENT: nothing matched
    }
    do {
        // A name UTF-8 cannot carry (an unpaired surrogate) could not be
        // named by the program either: it is left out.
        std::string name;
        if (plat::WideToUtf8(entry.name, wcslen(entry.name), name) && name != "." && name != "..") {
            names.push_back(name);
        }
    } while (_wfindnext64i32(entries, &entry) == 0);
    _findclose(entries);
    return resOK;
}

ResultCode ModifiedTime(const char* path, int64_t& seconds) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) return resBadPath;
    struct _stat64 info;
    ClearCrtError();
    if (_wstat64(wide.c_str(), &info) != 0) {
        return LastCrtResult();
    }
    seconds = static_cast<int64_t>(info.st_mtime);
    return resOK;
}

}  // namespace file_calls
