#include "shelf_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_bytes.h"

const char kPlayerCopyName[] = "glimmerly";

bool RealPath(const std::string& path, std::string& real) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) {
        return false;
    }
    real = buffer;
    return true;
}

bool ListPlainFiles(const std::string& folder, std::vector<std::string>& names) {
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr) {
        return false;
    }
    const int fd = dirfd(entries);
    while (struct dirent* entry = readdir(entries)) {
        struct stat info;
        if (fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
            names.push_back(entry->d_name);
        }
    }
    closedir(entries);
    return true;
}

bool PlainFileStatus(const std::string& path, bool& plain) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    plain = S_ISREG(info.st_mode);
    return true;
}

bool CopyPlayerInto(const CPrivateFolder& folder, const std::string& from, std::string& problem) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        problem = "cannot read the player " + from + ": " + std::strerror(errno);
        return false;
    }
    const int out = openat(folder.Fd(), kPlayerCopyName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    bool ok = out >= 0;
    std::vector<uint8_t> buffer(1 << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, buffer.data(), static_cast<size_t>(n));
    }
    const int problemCode = errno;
    if (out >= 0 && ::close(out) != 0) ok = false;
    ::close(in);
    if (!ok) {
        problem = std::string("cannot copy the player into the temporary folder: ") + std::strerror(problemCode);
    }
    return ok;
}

bool ShelvePicture(const CPrivateFolder& folder, const std::string& source, const std::string& name,
                   std::string& problem) {
    if (symlinkat(source.c_str(), folder.Fd(), name.c_str()) != 0) {
        problem = "cannot link " + source + " into the temporary folder: " + std::strerror(errno);
        return false;
    }
    return true;
}
