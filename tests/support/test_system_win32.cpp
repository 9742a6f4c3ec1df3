/*
 * Carries out the tests' file-system and environment helpers on Windows, mostly through the
 * wide-character C runtime. Paths arrive as UTF-8 with forward slashes, pass through
 * plat::SystemPath on their way to the runtime, and are handed back with forward slashes again.
 * Both kinds of link are made by one helper that runs the shell and then looks at the disk.
 * Removing a tree and testing for an entry rely on the same path-kind query, which tells a link
 * from a real folder.
 */
#include <direct.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system_paths.h"
#include "platform/wide_text.h"
#include "support/test_system.h"

namespace testing_support {

namespace {

// Trailing slashes are dropped only while more than three characters remain, so a drive root keeps
// its own: "C:\" becomes "C:/", while "C:\a\" becomes "C:/a".
std::string WithSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    while (path.size() > 3 && path.back() == '/') path.pop_back();
    return path;
}

// The shell's built-in commands take a forward slash as the start of a switch, so paths given to
// them need backslashes.
std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// The shell's mklink, which makes junctions without privileges; the result
// is checked on the disk, as the shell's status does not always tell.
bool ShellLink(const char* kind, const std::string& link, const std::string& target) {
    // mklink takes the link first and the target second; the quotes keep a path with spaces in one
    // piece.
    const std::string command = std::string("mklink ") + kind + " \"" + WithBackslashes(link) +
                                "\" \"" + WithBackslashes(target) + "\" >NUL 2>&1";
    (void)std::system(command.c_str());
    return plat::QueryPathKind(link, nullptr) == plat::PathKind::Link;
}

}  // namespace

// GetTempPathW reads TMP first.
const char* const kTempRootVariable = "TMP";

bool MakeScratchFolder(std::string& folder) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return false;
    }
    // Shared by the whole process and raised at each attempt, so two calls that read the same
    // clock value still try different names.
    static std::atomic<unsigned> counter{0};
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("glimmerly-test-" + std::to_string(seed % 1000000007ull) + "-" +
                    std::to_string(counter++));
        // create_directory returns false without an error when the folder is already there, so a
        // leftover folder is not handed out as new; the loop goes on to the next number.
        if (std::filesystem::create_directory(candidate, error) && !error) {
            std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
            folder = WithSlashes((error ? candidate : resolved).u8string());
            return true;
        }
    }
    return false;
}

bool MakeFolder(const std::string& path) {
    return _wmkdir(plat::SystemPath(path).c_str()) == 0 || errno == EEXIST;
}

std::string WorkingFolder() {
    std::string folder;
    return plat::CurrentFolderPath(folder, nullptr) ? WithSlashes(folder) : std::string();
}

bool ChangeFolder(const std::string& path) { return plat::EnterFolderPath(path, nullptr); }

// The runtime's library walks folders with the classic limit; this walks
// them with the long form of every path.
void RemoveTree(const std::string& path) {
    const std::wstring wide = plat::SystemPath(path);
    struct _wfinddata64i32_t entry;
    const intptr_t entries = _wfindfirst64i32(plat::SystemPath(path + "/*").c_str(), &entry);
    if (entries != -1) {
        do {
            std::string name;
            if (!plat::WideToUtf8(entry.name, wcslen(entry.name), name) || name == "." || name == "..") continue;
            const std::string inner = path + "/" + name;
            // The directory attribute is set on a junction too, so the path kind decides. Without
            // that second check the recursion would go through the junction and delete what its
            // target holds.
            const bool folder = (entry.attrib & _A_SUBDIR) != 0 &&
                                plat::QueryPathKind(inner, nullptr) == plat::PathKind::Folder;
            if (folder) {
                RemoveTree(inner);
            } else if ((entry.attrib & _A_SUBDIR) != 0) {
                _wrmdir(plat::SystemPath(inner).c_str());   // a junction goes as itself
            } else {
                // Windows refuses to delete a read-only file, so write permission is given first.
                _wchmod(plat::SystemPath(inner).c_str(), _S_IREAD | _S_IWRITE);
                _wunlink(plat::SystemPath(inner).c_str());
            }
        } while (_wfindnext64i32(entries, &entry) == 0);
        // The search holds the folder open, so it is closed before the folder itself is removed.
        _findclose(entries);
    }
    _wrmdir(wide.c_str());
}

FILE* OpenFile(const std::string& path, const char* mode) {
    std::wstring wideMode;
    const std::wstring wide = plat::SystemPath(path);
    // An empty wide path or a mode that does not convert gives null, as a failed open does, so
    // callers have one result to test.
    if (wide.empty() || !plat::Utf8ToWide(mode, wideMode)) return nullptr;
    return _wfopen(wide.c_str(), wideMode.c_str());
}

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
