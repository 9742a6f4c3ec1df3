#pragma once

// What a picture's EXIF data tells the tool, read with libexif: how the
// picture is stored (its orientation, EXIF numbering: 1 upright, 6 shown
// turned a quarter clockwise, ...) and when it was taken. JPEG pictures
// carry it in an APP1 segment, PNG ones in an eXIf chunk, TIFF ones in
// their first directory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ExifFacts {
    int32_t orientation = 1;  // 1..8; 1 also when there is none
    bool hasDateTaken = false;
    int64_t dateTaken = 0;    // seconds since 1970, the camera's clock read as local time
};

// From EXIF data as a JPEG's APP1 segment or a PNG's eXIf chunk holds it
// (with or without the "Exif\0\0" header). Damaged data gives the defaults.
ExifFacts ExifFactsOfBlock(const uint8_t* data, size_t size);

// From the first bytes of a picture file: a JPEG's APP1 segment, a PNG's
// eXIf chunk, a TIFF's first directory (when it lies in these bytes).
ExifFacts ExifFactsOfFileStart(const uint8_t* data, size_t size);

// From the picture file at `path`, reading no more than its first bytes
// and, for a TIFF, its first directory.
ExifFacts ReadExifFacts(const std::string& path);

// Turns a JPEG thumbnail upright; false when it cannot (it is then left out).
using ThumbnailTurner = std::function<bool(const std::vector<uint8_t>& stored, std::vector<uint8_t>& upright)>;

// The EXIF data of a picture whose pixels were turned upright from
// `orientation`: the same data with orientation 1, width and height swapped
// where the turn swaps them, and its thumbnail turned by `turnThumbnail`
// (or left out). `out` starts with "Exif\0\0" and fits one APP1 segment.
// False when libexif cannot read or write it back.
bool UprightExifBlock(const uint8_t* data, size_t size, int32_t orientation,
                      const ThumbnailTurner& turnThumbnail, std::vector<uint8_t>& out);
