#pragma once

#include <cstdint>

// Turns one grey libjpeg scanline into 32-bit pixels: the grey byte as blue,
// green and red, with each destination pixel's fourth byte left as it was.
// `source` holds exactly width bytes, `destination` room for width pixels.
// (Colour scanlines come from libjpeg as pixels already.)
using CJpegRowConverter = void (*)(const uint8_t* source, uint8_t* destination, int32_t width);

// The fastest grey converter this machine runs.
CJpegRowConverter JpegGrayRowConverter();

// The plain version, the reference for the vector one.
void ConvertJpegGrayRowPlain(const uint8_t* source, uint8_t* destination, int32_t width);
