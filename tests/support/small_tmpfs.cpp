/*
 * Mounts a size-limited tmpfs for the object's life and, when that fails, keeps the reason in why_
 * for the test to show.
 */
#include "support/small_tmpfs.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

SmallTmpfs::SmallTmpfs(const std::string& folder, size_t bytes) : folder_(folder) {
    if (geteuid() != 0) {
        why_ = "mounting a small tmpfs needs root";
        return;
    }
    mkdir(folder.c_str(), 0700);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

bool SmallTmpfs::MakeReadOnly() {
    if (!mounted_) {
        return false;
    }
    // A remount replaces the mount's flags, so nosuid and nodev are given again to keep them.
    if (mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
        why_ = std::string("cannot remount the tmpfs read-only: ") + std::strerror(errno);
        return false;
    }
    return true;
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) {
        // The lazy unmount works even while files on it are open. It has to come before rmdir,
        // which fails on a mount point.
        umount2(folder_.c_str(), MNT_DETACH);
    }
    rmdir(folder_.c_str());
}

}  // namespace testing_support
