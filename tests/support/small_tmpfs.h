#pragma once

// A small tmpfs mounted on a fresh folder for disk-full cases. Mounting
// needs root; without it the test says why and skips (see Mounted()).

#include <cstddef>
#include <string>

namespace testing_support {

class SmallTmpfs {
public:
    // Mounts a tmpfs of `bytes` (rounded up to whole pages by the kernel)
    // on `folder`, which is created.
    SmallTmpfs(const std::string& folder, size_t bytes);
    ~SmallTmpfs();

    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    // Remounts it read-only; false (with why() saying so) when that fails.
    bool MakeReadOnly();
    // Why it is not mounted, for GTEST_SKIP.
    const std::string& why() const { return why_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace testing_support
