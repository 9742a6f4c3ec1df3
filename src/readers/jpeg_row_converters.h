#pragma once

#include <cstdint>

// Turns one libjpeg scanline into 32-bit pixels: bytes blue, green, red,
// with each destination pixel's fourth byte left as it was. `source` holds
// exactly width x components bytes, `destination` room for width pixels.
using CJpegRowConverter = void (*)(const uint8_t* source, uint8_t* destination, int32_t width);

// The fastest converter this machine runs for 1 (grayscale) or 3 (R, G, B)
// components; null for any other count.
CJpegRowConverter JpegRowConverterFor(int components);

// Plain versions, the reference for the vector ones.
void ConvertJpegGrayRowPlain(const uint8_t* source, uint8_t* destination, int32_t width);
void ConvertJpegRgbRowPlain(const uint8_t* source, uint8_t* destination, int32_t width);
