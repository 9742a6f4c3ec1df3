#include <direct.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system_paths.h"
#include "support/test_system.h"

namespace testing_support {

namespace {

std::string WithSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    while (path.size() > 3 && path.back() == '/') path.pop_back();
    return path;
}

std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// The shell's mklink, which makes junctions without privileges; the result
// is checked on the disk, as the shell's status does not always tell.
bool ShellLink(const char* kind, const std::string& link, const std::string& target) {
    const std::string command = std::string("mklink ") + kind + " \"" + WithBackslashes(link) +
                                "\" \"" + WithBackslashes(target) + "\" >NUL 2>&1";
    (void)std::system(command.c_str());
    return plat::QueryPathKind(link, nullptr) == plat::PathKind::Link;
}

}  // namespace

// GetTempPathA reads TMP first.
const char* const kTempRootVariable = "TMP";

bool MakeScratchFolder(std::string& folder) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return false;
    }
    static std::atomic<unsigned> counter{0};
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("glimmerly-test-" + std::to_string(seed % 1000000007ull) + "-" +
                    std::to_string(counter++));
        if (std::filesystem::create_directory(candidate, error) && !error) {
            std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
            folder = WithSlashes((error ? candidate : resolved).string());
            return true;
        }
    }
    return false;
}

bool MakeFolder(const std::string& path) { return _mkdir(path.c_str()) == 0 || errno == EEXIST; }

std::string WorkingFolder() {
    char cwd[1024];
    return _getcwd(cwd, sizeof(cwd)) != nullptr ? WithSlashes(cwd) : std::string();
}

bool ChangeFolder(const std::string& path) { return _chdir(path.c_str()) == 0; }

void SetEnvironment(const char* name, const std::string& value) {
    _putenv_s(name, value.c_str());
}

void UnsetEnvironment(const char* name) { _putenv_s(name, ""); }

bool IsRunLock(const std::string& fileName) { return fileName == "lock"; }

bool EntryExists(const std::string& path) {
    return plat::QueryPathKind(path, nullptr) != plat::PathKind::Missing;
}

bool MakeFolderLink(const std::string& link, const std::string& target) {
    return ShellLink("/J", link, target);
}

bool MakeFileLink(const std::string& link, const std::string& target) {
    return ShellLink("", link, target);
}

}  // namespace testing_support
