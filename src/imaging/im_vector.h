#pragma once

#include <cstdint>

// A 32-bit pixel 0xXXRRGGBB, stored little-endian: bytes blue, green, red and
// a fourth byte nothing interprets (fills write it, resamplers carry it).
using CImVector = uint32_t;

constexpr CImVector kImBlack = 0;

constexpr CImVector MakeImVector(uint8_t fourth, uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<CImVector>(fourth) << 24 | static_cast<CImVector>(red) << 16 |
           static_cast<CImVector>(green) << 8 | static_cast<CImVector>(blue);
}
