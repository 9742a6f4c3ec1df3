#pragma once

// A minimal PNG writer: 8-bit RGB or RGBA, no filtering, stored
// (uncompressed) deflate blocks, so no compression library is needed.

#include <cstdint>
#include <vector>

// `pixels` holds height rows of width x channels bytes (R, G, B and, with 4
// channels, A), top row first. Empty when the sizes do not fit.
std::vector<uint8_t> EncodePng(int32_t width, int32_t height, int channels, const std::vector<uint8_t>& pixels);
