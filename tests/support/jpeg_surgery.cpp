/*
 * Edits JPEG streams at byte level, without libjpeg, so that a header can claim a size its data
 * does not have, or a file can carry extra scans and padding. The editing functions take their
 * bytes by value and return the changed copy. Markers are found by comparing byte pairs, and a
 * header cut out by ScanHeader has the form WithEmptyScans repeats.
 */
#include "support/jpeg_surgery.h"

#include <algorithm>
#include <string>

namespace testing_support {

namespace {

// Start-of-frame markers: C0 to CF except DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameMarker(uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

}  // namespace

size_t FindJpegMarker(const std::vector<uint8_t>& bytes, uint8_t code, int n) {
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        // n counts from 0 and drops only on a match, because of the short circuit: n = 1 passes
        // the first hit and returns the second.
        if (bytes[i] == 0xFF && bytes[i + 1] == code && n-- == 0) return i;
    }
    return std::string::npos;
}

std::vector<uint8_t> InsertBytes(std::vector<uint8_t> bytes, size_t at,
                                 const std::vector<uint8_t>& segment) {
    at = std::min(at, bytes.size());
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), segment.begin(), segment.end());
    return bytes;
}

std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
    for (size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] != 0xFF || !IsFrameMarker(bytes[i + 1])) continue;
        // Marker, length and precision take five bytes before the height. Both sizes are
        // big-endian: a height of 300 is stored as 01 2C.
        bytes[i + 5] = static_cast<uint8_t>(height >> 8);
        bytes[i + 6] = static_cast<uint8_t>(height);
        bytes[i + 7] = static_cast<uint8_t>(width >> 8);
        bytes[i + 8] = static_cast<uint8_t>(width);
        return bytes;
    }
    return {};
}

std::vector<uint8_t> ScanHeader(const std::vector<uint8_t>& bytes, int n) {
    size_t at = FindJpegMarker(bytes, 0xDA, n);
    if (at == std::string::npos || at + 4 > bytes.size()) return {};
    // The length counts its own two bytes but not the marker: 00 0C gives 12, so 14 bytes are
    // copied.
    size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (at + 2 + length > bytes.size()) return {};
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
}

int CountScans(const std::vector<uint8_t>& bytes) {
    int count = 0;
    while (FindJpegMarker(bytes, 0xDA, count) != std::string::npos) ++count;
    return count;
}

std::vector<uint8_t> WithEmptyScans(std::vector<uint8_t> bytes, const std::vector<uint8_t>& scan,
                                    int count) {
    if (bytes.size() < 2 || scan.empty()) return bytes;
    std::vector<uint8_t> scans;
    scans.reserve(scan.size() * static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) scans.insert(scans.end(), scan.begin(), scan.end());
    // In front of the final end-of-image marker.
    size_t end = bytes.size() - 2;
    return InsertBytes(std::move(bytes), end, scans);
}

std::vector<uint8_t> PaddedTo(std::vector<uint8_t> bytes, size_t total) {
    std::vector<uint8_t> padding;
    while (bytes.size() + padding.size() < total) {
        size_t wanted = total - bytes.size() - padding.size();
        // A segment costs 4 bytes besides its body, and 65533 keeps its length within 16 bits.
        // Wanting 100 gives a body of 96 and lands exactly; a remainder below 4 still costs 4, so
        // the result can exceed `total` by up to 3.
        size_t body = std::min<size_t>(std::max<size_t>(wanted, 4) - 4, 65533);
        size_t length = body + 2;
        padding.push_back(0xFF);
        padding.push_back(0xFE);  // comment
        padding.push_back(static_cast<uint8_t>(length >> 8));
        padding.push_back(static_cast<uint8_t>(length));
        padding.insert(padding.end(), body, 0x20);
    }
    return InsertBytes(std::move(bytes), 2, padding);
}

}  // namespace testing_support
