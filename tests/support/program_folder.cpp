#include "support/program_folder.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testing_support {

FakeProgramFolder::FakeProgramFolder() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) != nullptr) {
        savedCwd_ = cwd;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") +
                          "/glimmerly-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    // Resolved, so that paths compare equal to what the library computes.
    char resolved[PATH_MAX];
    if (realpath(pattern.c_str(), resolved) == nullptr) {
        return;
    }
    folder_ = resolved;
    desk_.SetProgramPath(programPath());
    plat::InstallBackend(&desk_);
}

FakeProgramFolder::~FakeProgramFolder() {
    plat::InstallBackend(nullptr);
    if (!savedCwd_.empty() && chdir(savedCwd_.c_str()) != 0) {
        std::perror("restoring the working directory");
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool wrote = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && wrote;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        content.append(buffer, got);
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace testing_support
