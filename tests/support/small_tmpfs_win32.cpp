#include "support/small_tmpfs.h"

namespace testing_support {

// Windows has no tmpfs to mount: disk-full cases skip there.
SmallTmpfs::SmallTmpfs(const std::string& folder, size_t) : folder_(folder) {
    why_ = "no small file system can be mounted on Windows";
}

bool SmallTmpfs::MakeReadOnly() { return false; }

SmallTmpfs::~SmallTmpfs() = default;

}  // namespace testing_support
