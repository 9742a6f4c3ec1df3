#pragma once

// EXIF data for photo-like test pictures, written with libexif: an
// orientation, a date taken, the pixel size and a thumbnail, as a camera or
// phone would store them.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ExifFixture {
    int orientation = 0;        // 0: no orientation entry
    std::string dateTaken;      // "YYYY:MM:DD HH:MM:SS"; empty: none
    int pixelWidth = 0;         // PixelXDimension / PixelYDimension; 0: none
    int pixelHeight = 0;
    std::vector<uint8_t> thumbnail;  // a JPEG; empty: none
    bool bigEndian = false;
};

// The EXIF block, starting with "Exif\0\0".
std::vector<uint8_t> ExifBlock(const ExifFixture& fixture);

// The JPEG with an APP1 segment of `block` after its start (and after its
// JFIF segment when it has one).
std::vector<uint8_t> WithExifSegment(const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& block);

// Pixels stored so that a viewer that honours `orientation` shows
// `upright` (width x height, `components` bytes a pixel); `storedWidth`
// and `storedHeight` receive the stored size.
std::vector<uint8_t> StoredForOrientation(const std::vector<uint8_t>& upright, int width, int height,
                                          int components, int orientation, int* storedWidth,
                                          int* storedHeight);

// An upright RGB picture of four solid quarters: top left red, top right
// green, bottom left blue, bottom right yellow (the corner markers).
std::vector<uint8_t> CornerQuarters(int width, int height);

}  // namespace testing_support
