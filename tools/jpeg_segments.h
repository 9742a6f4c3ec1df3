#pragma once

// The marker segments at the head of a JPEG file: the application segments
// (APP0 JFIF, APP1 EXIF and XMP, APP2 ICC profile, ...) and comments that
// come between the start-of-image marker and the picture's own segments.

#include <cstddef>
#include <cstdint>
#include <vector>

struct JpegSegment {
    uint8_t marker = 0;  // 0xE0..0xEF or 0xFE
    size_t begin = 0;    // at its 0xFF
    size_t end = 0;      // one past its last byte
};

struct JpegHead {
    std::vector<JpegSegment> segments;  // those wholly inside the data, in order
    // Where the picture's own segments begin (the first marker that is not
    // APPn or COM); 0 when the data ended, or went wrong, before it.
    size_t rest = 0;
};

// False when the data does not start a JPEG file (no start-of-image marker).
bool ReadJpegHead(const uint8_t* data, size_t size, JpegHead& head);

// True for an APP1 segment holding EXIF data ("Exif\0\0").
bool IsExifSegment(const uint8_t* data, const JpegSegment& segment);
