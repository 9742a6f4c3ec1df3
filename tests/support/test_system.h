#pragma once

// The few system calls the tests make that differ between Linux and
// Windows. Paths use "/" on both.

#include <cstdio>
#include <string>

namespace testing_support {

// The variable that names the folder temporary files go to.
extern const char* const kTempRootVariable;

// A new, empty folder of the test's own under the temporary root, with its
// full resolved path; false when none could be made.
bool MakeScratchFolder(std::string& folder);
bool MakeFolder(const std::string& path);  // true when it exists afterwards
std::string WorkingFolder();
bool ChangeFolder(const std::string& path);
// fopen of a UTF-8 path (any length the system takes).
FILE* OpenFile(const std::string& path, const char* mode);
// Removes a folder and everything in it, links removed as links.
void RemoveTree(const std::string& path);
void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

// Whether a file of a run's temporary folder is the run's lock rather than
// a picture (on Windows the run holds its folder through one).
bool IsRunLock(const std::string& fileName);

// Whether `path` names an entry; a link counts as itself, not its target.
bool EntryExists(const std::string& path);
// Makes `link` a link to the folder `target`: a symbolic link on Linux, a
// junction on Windows (which needs no privilege there). False when this
// system cannot make one: Wine has no junctions.
bool MakeFolderLink(const std::string& link, const std::string& target);
// Makes `link` a symbolic link to the file `target`. Windows allows it only
// to privileged users (or in developer mode); false when it is refused.
bool MakeFileLink(const std::string& link, const std::string& target);

}  // namespace testing_support
