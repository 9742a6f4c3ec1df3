#pragma once

// Encodes PNG fixtures with libpng for tests.

#include <cstdint>
#include <vector>

namespace testing_support {

// `pixels` holds height rows of width x channels bytes (R, G, B and, with 4
// channels, A), top row first. Empty when libpng refuses.
std::vector<uint8_t> EncodePng(int32_t width, int32_t height, int channels, const std::vector<uint8_t>& pixels);

}  // namespace testing_support
