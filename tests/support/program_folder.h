#pragma once

// A pretend program in a fresh scratch folder, for tests of code that names
// files beside the program: installs an in-memory desktop whose program path
// is <folder>/glimmerly (the file itself is not created). On destruction it
// restores the working directory, uninstalls the backend and removes the
// folder with everything in it.

#include <cstddef>
#include <string>

#include "platform/virtual/virtual_desktop.h"

namespace testing_support {

class FakeProgramFolder {
public:
    FakeProgramFolder();
    ~FakeProgramFolder();

    FakeProgramFolder(const FakeProgramFolder&) = delete;
    FakeProgramFolder& operator=(const FakeProgramFolder&) = delete;

    bool ok() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }  // resolved, no trailing "/"
    std::string programPath() const { return folder_ + "/glimmerly"; }
    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
    // Points the program path elsewhere (a relative path makes it unusable).
    void SetProgramPath(const std::string& path) { desk_.SetProgramPath(path); }
    plat::VirtualDesktop& desk() { return desk_; }

private:
    std::string folder_;
    std::string savedCwd_;
    plat::VirtualDesktop desk_;
};

// Writes bytes to a file, replacing it; false on any failure.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);
// The whole content of a file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);
// Where `path` really is, links in its folders resolved (a run folder's
// descriptor name among them); the file itself need not exist. The path
// unchanged when its folder cannot be resolved.
std::string LocatedPath(const std::string& path);

}  // namespace testing_support
