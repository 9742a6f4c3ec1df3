#pragma once

// Small exact pictures for the importers, made byte by byte: a GIF of 2-bit
// palette indices and an uncompressed RGB TIFF. Colours are 0xRRGGBB.

#include <cstdint>
#include <vector>

namespace testing_support {

// A GIF89a of width x height with a global table of 4 colours; `indices`
// holds one palette index (0-3) per pixel, rows top first. The codes are all
// literals (a clear code before every second one keeps them 3 bits wide),
// which a general GIF writer would not produce.
std::vector<uint8_t> IndexedGif(int width, int height, const std::vector<uint32_t>& palette4,
                                const std::vector<int>& indices);

// A little-endian TIFF of one uncompressed strip of 8-bit RGB pixels.
// With an orientation (1..8; 0 for none) when asked, and its directory after
// the pixels with `directoryLast`.
std::vector<uint8_t> RgbTiff(int width, int height, const std::vector<uint32_t>& pixels, int orientation = 0,
                             bool directoryLast = false);

// A little-endian TIFF of one uncompressed strip: `samples` samples a pixel
// (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA; alpha unassociated) of `bits`
// each, unsigned or (floats) IEEE floats, the strip's bytes as given. The
// strip may hold fewer bytes than the picture claims. An orientation and
// the directory's place as for RgbTiff.
std::vector<uint8_t> SampleTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits, bool floats,
                                const std::vector<uint8_t>& strip, int orientation = 0, bool directoryLast = false);

}  // namespace testing_support
