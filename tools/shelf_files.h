#pragma once

// What `play`'s shelf asks of the system (shelf_files.cpp on Linux,
// shelf_files_win32.cpp on Windows); false results say why in `problem`.

#include <string>

// The player's file name in the run's folder.
extern const char kPlayerCopyName[];

// Puts the picture `source` at `target`: a link to it on Linux; on Windows
// a hard link, or a copy where none can be made.
bool ShelvePicture(const std::string& source, const std::string& target, std::string& problem);
