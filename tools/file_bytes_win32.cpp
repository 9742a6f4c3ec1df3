// Whole-file reads and complete writes on Windows: binary mode, so no byte
// is translated on the way; names through the runtime's wide calls.

#include "file_bytes.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/wide_text.h"

bool ReadFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
    const std::wstring wide = plat::SystemPath(path);
    if (wide.empty()) {
        errno = ENOENT;   // no file has a name that is not UTF-8
        return false;
    }
    const int fd = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return false;
    struct _stat64 st;
    int problem = 0;
    if (::_fstat64(fd, &st) != 0) {
        problem = errno;
    } else if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
        problem = EISDIR;
    } else if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        problem = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) > limit) {
        problem = EFBIG;
    } else {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (problem == 0 && got < bytes.size()) {
            const size_t want = bytes.size() - got < 0x40000000u ? bytes.size() - got : 0x40000000u;
            const int n = ::_read(fd, bytes.data() + got, static_cast<unsigned>(want));
            if (n < 0) problem = errno;
            else if (n == 0) problem = EIO;  // shrank while read
            else got += static_cast<size_t>(n);
        }
    }
    ::_close(fd);
    errno = problem;
    return problem == 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const size_t want = size < 0x40000000u ? size : 0x40000000u;
        const int n = ::_write(fd, data, static_cast<unsigned>(want));
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
