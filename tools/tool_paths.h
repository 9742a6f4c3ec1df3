#pragma once

// The file queries of the tool's commands that differ between systems
// (tool_paths.cpp and tool_paths_win32.cpp); paths are UTF-8 on both.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// True when `path` names an existing folder (a link to one counts).
bool IsFolder(const std::string& path);
// True when `path` names an existing regular file (a link to one counts).
bool IsPlainFile(const std::string& path);
// True when anything is at `path`, a dangling link too.
bool EntryExists(const std::string& path);
// What a path names, as the system says (a link is followed).
struct PathFacts {
    bool folder = false;
    bool regular = false;
    int64_t modified = 0;   // seconds since 1970
};
// False with errno set when the path cannot be looked at.
bool PathFactsOf(const std::string& path, PathFacts& facts);
// std::fopen of `path`.
std::FILE* OpenFile(const std::string& path, const char* mode);
// The absolute path of `path` with links resolved (on Windows: full and
// folded, links and junctions taken as they are); false with errno set.
bool RealPath(const std::string& path, std::string& real);
// The names of the regular files in `folder`: links to regular files count,
// folders and dangling links do not. False with errno set.
bool ListPlainFiles(const std::string& folder, std::vector<std::string>& names);
// Whether `path` is a regular file (a link to one counts); false with errno
// set when it cannot be read.
bool PlainFileStatus(const std::string& path, bool& plain);
