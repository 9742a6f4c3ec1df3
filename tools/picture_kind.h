#pragma once

// What kind of picture a file is by its name's extension (ASCII case
// ignored), the way the player picks a reader: JPEG and BMP have the
// program's own readers, PNG, GIF, TIFF and the importer's other types go
// through the importer. Some well-known kinds of picture the player does
// not show at all (WebP, HEIF, ...) are told apart from files that are no
// pictures, so that they can be named when they are left out.

#include <cstddef>
#include <cstdint>
#include <string>

enum class PictureKind { None, Jpeg, Bmp, Imported, Unshown };

PictureKind PictureKindOf(const std::string& path);

// The kind the first bytes of a file say it is (None when they say nothing
// known), and for a picture a short name of its format ("PNG", "WEBP").
PictureKind PictureKindOfContent(const uint8_t* start, size_t size, std::string* format);

// The upper-cased extension of a path's file name ("JPG"); empty when none.
std::string ExtensionName(const std::string& path);

// The file name part of a path (after the last '/').
std::string FileNameOf(const std::string& path);
