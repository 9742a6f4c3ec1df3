/*
 * Checks that RunningProgramPath names the process itself: the last part of the path must start
 * with test_platform, and outside Windows its inode and device must equal those of /proc/self/exe.
 */
#include "platform/system_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

// The one reader of the program's path names this test program.
TEST(SystemPathsTest, TheRunningProgramIsThisTestProgram) {
    std::string path;
    ASSERT_TRUE(plat::RunningProgramPath(path));
    // Without a separator npos + 1 wraps to 0, so the whole path counts as the name.
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    EXPECT_EQ(name.rfind("test_platform", 0), 0u) << path;
#ifndef _WIN32
    ASSERT_EQ(path[0], '/');
    struct stat named, running;
    ASSERT_EQ(stat(path.c_str(), &named), 0);
    ASSERT_EQ(stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(named.st_ino, running.st_ino);
    EXPECT_EQ(named.st_dev, running.st_dev);
#endif
}

}  // namespace
