/*
 * Wraps POSIX file, folder and environment calls for the test helpers. Failures come back as
 * false, a null pointer or an empty string, but RemoveTree and the two environment setters report
 * nothing.
 */
#include "support/test_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testing_support {

const char* const kTempRootVariable = "TMPDIR";

bool MakeScratchFolder(std::string& folder) {
    const char* base = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset, empty or relative one gives way to /tmp. mkdtemp
    // then replaces the X's inside pattern itself.
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") +
                          "/glimmerly-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    // Resolved, so that paths compare equal to what the library computes.
    char resolved[PATH_MAX];
    if (realpath(pattern.c_str(), resolved) == nullptr) {
        return false;
    }
    folder = resolved;
    return true;
}

bool MakeFolder(const std::string& path) {
    // An entry already there counts as success. Missing parent folders are not created.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string WorkingFolder() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof(cwd)) != nullptr ? std::string(cwd) : std::string();
}

bool ChangeFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void SetEnvironment(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetEnvironment(const char* name) { unsetenv(name); }

bool IsRunLock(const std::string&) { return false; }

bool EntryExists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

bool MakeFolderLink(const std::string& link, const std::string& target) {
    // The target is stored as text and need not exist; a relative one is resolved from the link's
    // own folder.
    return symlink(target.c_str(), link.c_str()) == 0;
}

bool MakeFileLink(const std::string& link, const std::string& target) {
    return symlink(target.c_str(), link.c_str()) == 0;
}

}  // namespace testing_support
