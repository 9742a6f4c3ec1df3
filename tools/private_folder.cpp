#include "private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// Nothing the tool makes is nested; this only bounds what someone else may
// have put there.
constexpr int kMaxDepth = 32;

// Empties the folder open at `fd` (which it closes). Entries are unlinked
// where they are: a link is removed, never its target, and sub-folders are
// opened without following links.
bool EmptyFolder(int fd, int depth) {
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    bool ok = true;
    const int at = dirfd(folder);
    for (const std::string& name : names) {
        if (unlinkat(at, name.c_str(), 0) == 0 || errno == ENOENT) {
            continue;
        }
        if ((errno != EISDIR && errno != EPERM) || depth >= kMaxDepth) {
            ok = false;
            continue;
        }
        const int inner = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0 || !EmptyFolder(inner, depth + 1) || unlinkat(at, name.c_str(), AT_REMOVEDIR) != 0) {
            ok = false;
        }
    }
    closedir(folder);
    return ok;
}

std::string TempRoot() {
    const char* root = std::getenv("TMPDIR");
    // Only an absolute TMPDIR: a relative one would depend on where we are.
    if (root == nullptr || root[0] != '/') {
        root = "/tmp";
    }
    std::string path = root;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

CPrivateFolder::~CPrivateFolder() { Remove(); }

bool CPrivateFolder::Make(const char* prefix) {
    Remove();
    std::string path = TempRoot() + "/" + prefix + ".XXXXXX";
    // mkdtemp makes a new folder of mode 0700 or fails: nothing planted at
    // the name can be taken over.
    if (mkdtemp(&path[0]) == nullptr) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int problem = errno;
        rmdir(path.c_str());
        errno = problem;
        return false;
    }
    path_ = path;
    fd_ = fd;
    return true;
}

bool CPrivateFolder::Remove() {
    if (fd_ < 0) {
        return true;
    }
    const int fd = fd_;
    fd_ = -1;
    bool ok = EmptyFolder(fd, 0) && rmdir(path_.c_str()) == 0;
    path_.clear();
    return ok;
}
