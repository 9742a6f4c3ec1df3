// CFile's open state, sizes and positions, the same on every system over
// the calls of file_calls.h.

#include "foundation/file.h"

#include <cerrno>

#include "foundation/file_calls.h"
#include "foundation/file_path_check.h"
#include "foundation/system_error.h"

namespace {

// The largest value a uint32_t holds, kept in 64 bits so that sizes and sums can be compared
// before they are narrowed.
constexpr int64_t kMaxPosition = 0xFFFFFFFFLL;

// Beyond 32 bits: reported as a failure, never truncated.
ResultCode TooLarge() {
    return NonZeroResult(MapErrno(EOVERFLOW));
}

}  // namespace

CFile::CFile(const CFileSp& fileSpec) : spec(fileSpec) {}

CFile::~CFile() {
    if (isOpen) {
        // The qualified name makes this a plain call, not a virtual one; Open does the same, so an
        // override of Close is not run there.
        CFile::Close();
    }
}

ResultCode CFile::Open(int32_t openMode) {
    if (isOpen) {
        // Reopening replaces the old descriptor rather than leaking it.
        CFile::Close();
    }
    // The path is passed on as a C string, so it must have its terminator. Any earlier file is
    // closed by now, so a failure from here on leaves the object closed.
    if (!Terminated(spec)) {
        return resBadPath;
    }
    int opened = -1;
    ResultCode result = file_calls::OpenExisting(spec.path, openMode, opened);
    if (result != resOK) {
        return result;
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
    return CloseUnflushed();
}

ResultCode CFile::CloseUnflushed() {
    if (!isOpen) {
        return resInvalid;
    }
    ResultCode result = file_calls::CloseFile(fd);
    // Cleared even when closing failed, so the same descriptor is never closed twice.
    fd = -1;
    isOpen = false;
    return result;
}

ResultCode CFile::Flush() {
    if (!isOpen) {
        return resInvalid;
    }
    if (!file_calls::ModeCanWrite(mode)) {
        return resOK;
    }
    return file_calls::Sync(fd);
}

ResultCode CFile::GetSize(uint32_t& size) {
    size = 0;
    if (!isOpen) {
        return resInvalid;
    }
    int64_t length = 0;
    ResultCode result = file_calls::SizeOf(fd, length);
    if (result != resOK) {
        return result;
    }
    if (length < 0 || length > kMaxPosition) {
        return TooLarge();
    }
    size = static_cast<uint32_t>(length);
    return resOK;
}

ResultCode CFile::SetSize(uint32_t length) {
    if (!isOpen) {
        return resInvalid;
    }
    // Seeking comes first: if it fails the length is untouched, but if Truncate fails the position
    // has already moved.
    ResultCode result = file_calls::Seek(fd, length);
    if (result != resOK) {
        return result;
    }
    return file_calls::Truncate(fd, length);
}

ResultCode CFile::GetPosition(uint32_t& position) {
    position = 0;
    if (!isOpen) {
        return resInvalid;
    }
    int64_t current = 0;
    ResultCode result = file_calls::PositionOf(fd, current);
    if (result != resOK) {
        return result;
    }
    if (current > kMaxPosition) {
        return TooLarge();
    }
    position = static_cast<uint32_t>(current);
    return resOK;
}

ResultCode CFile::SetPosition(int32_t origin, int32_t offset) {
    if (!isOpen) {
        return resInvalid;
    }
    // Stays 0 for kFromStart, where the signed offset reaches no farther than 2147483647; higher
    // positions need one of the other origins.
    int64_t base = 0;
    if (origin == kFromCurrent) {
        ResultCode result = file_calls::PositionOf(fd, base);
        if (result != resOK) {
            return result;
        }
    } else if (origin == kFromEnd) {
        ResultCode result = file_calls::SizeOf(fd, base);
        if (result != resOK) {
            return result;
        }
    } else if (origin != kFromStart) {
        return resBadParameter;
    }
    // Added in 64 bits, so nothing wraps: offset -10 from the end of a 100-byte file gives 90, and
    // 1 past 0xFFFFFFFF gives 0x100000000, which is refused below.
    int64_t target = base + offset;
    if (target < 0) {
        return resBadParameter;
    }
    if (target > kMaxPosition) {
        return TooLarge();
    }
    return file_calls::Seek(fd, target);
}

ResultCode CFile::CanOpen() {
    // A separate object does the opening, so this one's descriptor, mode and position stay as they
    // are; the probe's destructor closes it.
    CFile probe(spec);
    return probe.Open(kOpenRead);
}
