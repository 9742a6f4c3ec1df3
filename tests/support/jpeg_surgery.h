#pragma once

// Edits of encoded JPEG streams for tests and hostile-file generators:
// finding markers, changing the frame size a header claims, adding scans
// with no data, and padding a file with comment segments.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

// Position of the n-th (0-based) marker FF <code>; npos when there is none.
// Entropy data stuffs FF with 00, so a plain scan is enough.
size_t FindJpegMarker(const std::vector<uint8_t>& bytes, uint8_t code, int n = 0);

// The stream with `segment` inserted at `at`.
std::vector<uint8_t> InsertBytes(std::vector<uint8_t> bytes, size_t at,
                                 const std::vector<uint8_t>& segment);

// The stream with its frame header claiming width x height (each 1 to
// 65535). Empty when the stream has no frame header.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height);

// The n-th (0-based) scan header, marker and length included; empty when
// there is none.
std::vector<uint8_t> ScanHeader(const std::vector<uint8_t>& bytes, int n);

// Number of scan headers in the stream.
int CountScans(const std::vector<uint8_t>& bytes);

// The stream with `count` copies of the scan header put in front of its end
// marker, each followed by no data at all.
std::vector<uint8_t> WithEmptyScans(std::vector<uint8_t> bytes, const std::vector<uint8_t>& scan,
                                    int count);

// The stream with comment segments after its start marker, so that it is
// at least `total` bytes long.
std::vector<uint8_t> PaddedTo(std::vector<uint8_t> bytes, size_t total);

}  // namespace testing_support
