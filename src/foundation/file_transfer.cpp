// CFile's reads and writes, the same on every system over the calls of
// file_calls.h.

#include "foundation/file.h"

#include <cerrno>

#include "foundation/file_calls.h"
#include "foundation/system_error.h"

namespace {

// One read or write call moves at most this much; larger requests loop.
constexpr uint64_t kMaxTransfer = uint64_t{1} << 30;

// The cap makes the narrowing to 32 bits lossless: with 2.5 GiB left, full transfers go as 1 GiB,
// 1 GiB and 0.5 GiB.
uint32_t ChunkOf(uint64_t left) {
    return static_cast<uint32_t>(left > kMaxTransfer ? kMaxTransfer : left);
}

}  // namespace

namespace file_calls {

// Repeats ReadSome until the count is met, the end is reached or a call fails. On failure, done
// still holds the bytes that earlier calls delivered.
ResultCode ReadFully(int fd, void* buffer, uint64_t count, uint64_t& done) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    done = 0;
    while (done < count) {
        uint32_t got = 0;
        const ResultCode result = ReadSome(fd, bytes + done, ChunkOf(count - done), got);
        if (result != resOK) {
            return result;
        }
        if (got == 0) {
            break;  // the end of the file: a short read, not a failure
        }
        done += got;
    }
    return resOK;
}

// The same loop as ReadFully, but a short total is never a success here: resOK means WriteSome
// took all count bytes.
ResultCode WriteFully(int fd, const void* buffer, uint64_t count, uint64_t& done) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    done = 0;
    while (done < count) {
        uint32_t put = 0;
        const ResultCode result = WriteSome(fd, bytes + done, ChunkOf(count - done), put);
        if (result != resOK) {
            return result;
        }
        if (put == 0) {
            return resIOError;  // no progress: never spin
        }
        done += put;
    }
    return resOK;
}

}  // namespace file_calls

// count goes in as the request and comes out as the bytes moved; it is zeroed first, so each early
// return reports nothing read. A closed file gives resInvalid even for a zero-byte request, while
// zero bytes with a null buffer succeed on an open one.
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
    uint64_t done = 0;
    const ResultCode result = file_calls::ReadFully(fd, buffer, wanted, done);
    // Set before the result is judged, so a read that fails midway still tells the caller how far
    // it got.
    count = static_cast<uint32_t>(done);
    return (result == resEndOfFile && !reportEof) ? resOK : result;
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
    uint64_t done = 0;
    const ResultCode result = file_calls::WriteFully(fd, buffer, wanted, done);
    count = static_cast<uint32_t>(done);
    return result;
}

ResultCode CFile::ReadBlock(uint32_t& count, CMemBlock& block, bool reportEof) {
    if (!block.valid || block.data == nullptr) {
        count = 0;
        return resBadParameter;
    }
    // A request larger than the block is trimmed, not refused: 500 bytes into a 200-byte block
    // asks for 200.
    if (count > block.size) {
        count = block.size;
    }
    return Read(count, block.data, reportEof);
}

ResultCode CFile::ReadStorage(uint32_t& count, CMemBlock& block, bool reportEof) {
    // The qualified name keeps this on CFile's own ReadBlock, even when the object is of a derived
    // class.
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
