#pragma once

// What `play`'s shelf asks of the system (shelf_files.cpp on Linux,
// shelf_files_win32.cpp on Windows). False results leave errno set, or say
// why in `problem`.

#include <string>
#include <vector>

#include "private_folder.h"

// The player's file name in the private folder.
extern const char kPlayerCopyName[];

// The absolute path of `path` with links resolved.
bool RealPath(const std::string& path, std::string& real);
// The names of the regular files in `folder`: links to regular files count,
// folders and dangling links do not.
bool ListPlainFiles(const std::string& folder, std::vector<std::string>& names);
// Whether `path` is a regular file (a link to one counts); false when it
// cannot be read.
bool PlainFileStatus(const std::string& path, bool& plain);
// Copies the player into the private folder as kPlayerCopyName.
bool CopyPlayerInto(const CPrivateFolder& folder, const std::string& player, std::string& problem);
// Puts the picture `source` in the private folder under `name`: a link to it
// on Linux; on Windows a hard link, or a copy where none can be made.
bool ShelvePicture(const CPrivateFolder& folder, const std::string& source, const std::string& name,
                   std::string& problem);
