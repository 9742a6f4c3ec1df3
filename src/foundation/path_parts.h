#pragma once

#include <string>

// A path split the way file names are taken apart for saving: the drive
// (always empty on this platform), the folder with its trailing separator,
// the base name, and the extension from the file name's last dot on, dot
// included. A dot in a folder name does not count.
struct PathParts {
    std::string drive;
    std::string folder;
    std::string base;
    std::string extension;
};

PathParts SplitPath(const char* path);

// drive + folder (a separator added when missing) + base + extension (a dot
// added when missing).
std::string MakePath(const std::string& drive, const std::string& folder, const std::string& base,
                     const std::string& extension);
