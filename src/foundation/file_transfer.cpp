// CFile's reads and writes, the same on every system over the calls of
// file_calls.h.

#include "foundation/file.h"

#include <cerrno>

#include "foundation/file_calls.h"
#include "foundation/system_error.h"

namespace {

// One read or write call moves at most this much; larger requests loop.
constexpr uint32_t kMaxTransfer = uint32_t{1} << 30;

uint32_t ChunkOf(uint32_t left) {
    return left > kMaxTransfer ? kMaxTransfer : left;
}

}  // namespace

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
    if (!file_calls::ModeCanRead(mode)) {
        return NonZeroResult(MapErrno(EBADF));
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
        uint32_t got = 0;
        ResultCode result = file_calls::ReadSome(fd, bytes + done, ChunkOf(wanted - done), got);
        if (result != resOK) {
            count = done;
            return (result == resEndOfFile && !reportEof) ? resOK : result;
        }
        if (got == 0) {
            break;  // the end of the file: a short read, not a failure
        }
        done += got;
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
    if (!file_calls::ModeCanWrite(mode)) {
        return NonZeroResult(MapErrno(EBADF));
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
        uint32_t put = 0;
        ResultCode result = file_calls::WriteSome(fd, bytes + done, ChunkOf(wanted - done), put);
        if (result != resOK) {
            count = done;
            return result;
        }
        if (put == 0) {
            count = done;
            return resIOError;  // no progress: never spin
        }
        done += put;
    }
    count = done;
    return resOK;
}

ResultCode CFile::ReadBlock(uint32_t& count, CMemBlock& block, bool reportEof) {
    if (!block.valid || block.data == nullptr) {
        count = 0;
        return resBadParameter;
    }
    if (count > block.size) {
        count = block.size;
    }
    return Read(count, block.data, reportEof);
}

ResultCode CFile::ReadStorage(uint32_t& count, CMemBlock& block, bool reportEof) {
    return CFile::ReadBlock(count, block, reportEof);
}

ResultCode CFile::WriteBlock(uint32_t& count, const CMemBlock& block) {
    if (!block.valid || block.data == nullptr) {
        count = 0;
        return resBadParameter;
    }
    if (count > block.size) {
        count = block.size;
    }
    return Write(count, block.data);
}

ResultCode CFile::WriteStorage(uint32_t& count, const CMemBlock& block) {
    return CFile::WriteBlock(count, block);
}
