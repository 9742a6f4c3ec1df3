/*
 * Walks the marker segments at the start of a JPEG held in memory and records their byte ranges
 * without copying. A head that breaks off still counts as read: the segments found so far stay,
 * and rest remains 0 to show that the picture's own segments were not reached.
 */
#include "jpeg_segments.h"

#include <cstring>

namespace {

constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kApp15 = 0xEF;
constexpr uint8_t kComment = 0xFE;

bool IsHeadMarker(uint8_t marker) {
    return (marker >= kApp0 && marker <= kApp15) || marker == kComment;
}

}  // namespace

bool ReadJpegHead(const uint8_t* data, size_t size, JpegHead& head) {
    head = JpegHead();
    if (data == nullptr || size < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        return false;
    }
    size_t at = 2;
    while (at + 2 <= size) {
        if (data[at] != 0xFF) {
            return true;  // not a marker: damaged, nothing more is known
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // a fill byte before a marker
            ++at;
            continue;
        }
        if (!IsHeadMarker(marker)) {
            head.rest = at;
            return true;
        }
        if (at + 4 > size) {
            return true;
        }
        // The length counts its own two bytes but not the marker: at offset 2, FF E0 00 10 gives
        // 16, so the segment ends at 20.
        const size_t length = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || length > size - at - 2) {
            return true;
        }
        head.segments.push_back(JpegSegment{marker, at, at + 2 + length});
        at += 2 + length;
    }
    return true;
}

bool IsExifSegment(const uint8_t* data, const JpegSegment& segment) {
    static const uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    // The size test comes first to keep memcmp inside the segment: marker and length take 4 bytes,
    // the header 6.
    return segment.marker == kApp1 && segment.end - segment.begin >= 4 + sizeof(kExif) &&
           std::memcmp(data + segment.begin + 4, kExif, sizeof(kExif)) == 0;
}
