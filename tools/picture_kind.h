#pragma once

// What kind of picture a file is by its name's extension (ASCII case
// ignored), the way the player picks a reader: JPEG and BMP have the
// program's own readers, PNG, GIF and TIFF go through the importer.

#include <string>

enum class PictureKind { None, Jpeg, Bmp, Imported };

PictureKind PictureKindOf(const std::string& path);

// The file name part of a path (after the last '/').
std::string FileNameOf(const std::string& path);
