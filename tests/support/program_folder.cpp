/*
 * Ties an in-memory desktop to a scratch folder for one object's life, and adds helpers for whole
 * files and resolved paths. The desktop is installed only once the folder exists. Destruction
 * undoes the steps in an order that matters.
 */
#include "support/program_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/test_system.h"

namespace testing_support {

FakeProgramFolder::FakeProgramFolder() {
    savedCwd_ = WorkingFolder();
    std::string folder;
    // On failure folder_ stays empty, which ok() reports, and no desktop is installed.
    if (!MakeScratchFolder(folder)) {
        return;
    }
    folder_ = folder;
    desk_.SetProgramPath(programPath());
    plat::InstallBackend(&desk_);
}

// The backend goes first because desk_ dies with this object. The working directory is restored
// before the removal, in case a test moved into the folder.
FakeProgramFolder::~FakeProgramFolder() {
    plat::InstallBackend(nullptr);
    if (!savedCwd_.empty() && !ChangeFolder(savedCwd_)) {
        std::perror("restoring the working directory");
    }
    if (!folder_.empty()) {
        RemoveTree(folder_);
    }
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    FILE* file = OpenFile(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool wrote = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing comes first in the test so that it happens even after a short write; it can also
    // report a failed flush.
    return std::fclose(file) == 0 && wrote;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    FILE* file = OpenFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        content.append(buffer, got);
    }
    // fread gives 0 at the end and on errors alike; ferror tells them apart and must be asked
    // before the close.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

std::string LocatedPath(const std::string& path) {
#ifdef _WIN32
    return path;  // the names handed out are the files' own
#else
    std::error_code error;
    const std::filesystem::path whole(path);
    const std::filesystem::path folder = std::filesystem::canonical(whole, error);
    if (!error) {
        return folder.string();
    }
    // canonical fails on a path that does not exist, so only the parent is resolved and the last
    // name added back.
    const std::filesystem::path parent = std::filesystem::canonical(whole.parent_path(), error);
    return error ? path : (parent / whole.filename()).string();
#endif
}

}  // namespace testing_support
