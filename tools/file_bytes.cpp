/*
 * Reads a regular file into memory whole and writes a buffer out completely, on POSIX descriptors.
 * Both loop because a single call may move fewer bytes than asked, and both report failure through
 * errno.
 */
#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool ReadFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    int problem = 0;
    if (::fstat(fd, &st) != 0) {
        problem = errno;
    } else if (S_ISDIR(st.st_mode)) {
        problem = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        problem = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) > limit) {
        problem = EFBIG;
    } else {
        // Sized only after the limit check, so an oversized file costs no memory.
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (problem == 0 && got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = errno;
            else if (n == 0) problem = EIO;  // shrank while read
            else got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    // Set after close, which could overwrite errno; 0 on success.
    errno = problem;
    return problem == 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so a reason is supplied.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
