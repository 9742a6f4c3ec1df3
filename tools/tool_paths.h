#pragma once

// The few file queries of the tool's commands that differ between systems
// (tool_paths.cpp and tool_paths_win32.cpp); paths are UTF-8 on both.

#include <cstdio>
#include <string>

// True when `path` names an existing folder (a link to one counts).
bool IsFolder(const std::string& path);
// True when `path` names an existing regular file (a link to one counts).
bool IsPlainFile(const std::string& path);
// std::fopen of `path`.
std::FILE* OpenFile(const std::string& path, const char* mode);
