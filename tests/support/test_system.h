#pragma once

// The few system calls the tests make that differ between Linux and
// Windows. Paths use "/" on both.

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
void SetEnvironment(const char* name, const std::string& value);
void UnsetEnvironment(const char* name);

}  // namespace testing_support
