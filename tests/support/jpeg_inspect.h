#pragma once

// Reads back what an encoder wrote: the header facts of a JPEG stream as
// libjpeg sees them, and the marker that starts its frame.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct JpegFacts {
    bool readable = false;
    int width = 0;
    int height = 0;
    int components = 0;
    // Sampling factors per component, h then v.
    std::vector<std::pair<int, int>> sampling;
    bool progressive = false;
    // The start-of-frame marker's second byte: 0xC0 for baseline.
    int frameMarker = 0;
    bool jfif = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    // Luminance quantisation table in natural order (64 values).
    std::vector<int> lumaTable;
};

JpegFacts InspectJpeg(const std::vector<uint8_t>& bytes);
JpegFacts InspectJpegFile(const std::string& path);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);

// libjpeg's quantisation table for the luminance at `quality`, with the
// baseline limit of 255, in natural order.
std::vector<int> ExpectedLumaTable(int quality);

}  // namespace testing_support
