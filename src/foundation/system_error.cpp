/*
 * Translates two families of system error numbers into result codes: Win32 numbers by a table
 * scan, errno values by a switch. The switch is shared by the file and folder variants, which
 * differ only in how they report EEXIST. Both routes map 0 to resOK, so code that already knows a
 * call failed passes the answer through NonZeroResult.
 */
#include "foundation/system_error.h"

#include <cerrno>

namespace {

struct Win32Row {
    uint32_t error;
    ResultCode result;
};

// The numbers are literals because no Windows header is included here. Several may share a result,
// as 5 and 32 both give resNoPermission, but 80 and 183 stay apart as resFileExists and
// resAlreadyExists.
constexpr Win32Row kWin32Rows[] = {
    {0, resOK},                 // ERROR_SUCCESS
    {2, resFileNotFound},       // ERROR_FILE_NOT_FOUND
    {3, resFileNotFound},       // ERROR_PATH_NOT_FOUND
    {4, resTooMany},            // ERROR_TOO_MANY_OPEN_FILES
    {5, resNoPermission},       // ERROR_ACCESS_DENIED
    {6, resInvalid},            // ERROR_INVALID_HANDLE
    {7, resInvalid},            // ERROR_ARENA_TRASHED
    {8, resNoMemory},           // ERROR_NOT_ENOUGH_MEMORY
    {9, resInvalid},            // ERROR_INVALID_BLOCK
    {12, resInvalid},           // ERROR_INVALID_ACCESS
    {13, resInvalid},           // ERROR_INVALID_DATA
    {14, resNoMemory},          // ERROR_OUTOFMEMORY
    {15, resBadPath},           // ERROR_INVALID_DRIVE
    {19, resNoPermission},      // ERROR_WRITE_PROTECT
    {29, resIOError},           // ERROR_WRITE_FAULT
    {30, resIOError},           // ERROR_READ_FAULT
    {32, resNoPermission},      // ERROR_SHARING_VIOLATION
    {33, resNoPermission},      // ERROR_LOCK_VIOLATION
    {38, resEndOfFile},         // ERROR_HANDLE_EOF
    {39, resDiskFull},          // ERROR_HANDLE_DISK_FULL
    {80, resFileExists},        // ERROR_FILE_EXISTS
    {87, resBadParameter},      // ERROR_INVALID_PARAMETER
    {110, resNoPermission},     // ERROR_OPEN_FAILED
    {112, resDiskFull},         // ERROR_DISK_FULL
    {123, resBadPath},          // ERROR_INVALID_NAME
    {161, resBadPath},          // ERROR_BAD_PATHNAME
    {170, resBusy},             // ERROR_BUSY
    {183, resAlreadyExists},    // ERROR_ALREADY_EXISTS
    {206, resBadPath},          // ERROR_FILENAME_EXCED_RANGE
    {267, resBadPath},          // ERROR_DIRECTORY
    {1117, resIOError},         // ERROR_IO_DEVICE
    {1127, resIOError},         // ERROR_DISK_OPERATION_FAILED
};

// EEXIST has no case here, since its result depends on the caller; passed in directly it would
// come out as resFailed.
ResultCode MapErrnoCommon(int err) {
    switch (err) {
    case 0:
        return resOK;
    case ENOENT:
        return resFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    // Not a file that opens for writing: a folder, a pipe nobody reads.
    case EISDIR:
    case ENXIO:
        return resNoPermission;
    case ENOSPC:
#ifdef EDQUOT  // not in the Windows C runtime
    case EDQUOT:
#endif
        return resDiskFull;
    case EIO:
        return resIOError;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
        return resBadPath;
    case EMFILE:
    case ENFILE:
        return resTooMany;
    case ENOMEM:
        return resNoMemory;
    case EINVAL:
        return resBadParameter;
    case EBUSY:
        return resBusy;
    case EBADF:
        return resInvalid;
    default:
        return resFailed;
    }
}

}  // namespace

// A number without a row gives resFailed, so a new row is needed only where callers should see
// something more exact.
ResultCode MapSystemError(uint32_t win32Error) {
    for (const Win32Row& row : kWin32Rows) {
        if (row.error == win32Error) {
            return row.result;
        }
    }
    return resFailed;
}

ResultCode MapErrno(int err) {
    return err == EEXIST ? resFileExists : MapErrnoCommon(err);
}

ResultCode MapFolderErrno(int err) {
    return err == EEXIST ? resAlreadyExists : MapErrnoCommon(err);
}

// If a call fails but leaves errno at 0, the mapping yields resOK, and this turns it into
// resFailed (1).
ResultCode NonZeroResult(ResultCode code) {
    return code != resOK ? code : resFailed;
}

// errno has to be read before any clean-up call, which could overwrite it.
ResultCode LastErrnoResult() {
    return NonZeroResult(MapErrno(errno));
}

// After a mkdir that met an existing name this gives resAlreadyExists (7), where LastErrnoResult
// would give resFileExists (17).
ResultCode LastFolderErrnoResult() {
    return NonZeroResult(MapFolderErrno(errno));
}
