#pragma once

#include <cstdint>

#include "imaging/navigator.h"

// Scales a raw buffer of 32-bit pixels (sc columns, sr rows, srcStride bytes
// from row to row) onto the destination navigator's rectangle by bilinear
// interpolation: 16.16 steps floor((S x 65536 - 65537) / (D - 1)), 8-bit
// weights, LerpPixel across then down. Every sample and its right and lower
// neighbours lie inside the buffer. A source one pixel wide (or high) is
// interpolated only along its long side and repeated along the short one; a
// destination one pixel wide (or high) samples the first column (or row).
// False, writing nothing, when the buffer is null or empty or the
// destination not usable.
bool BilinearScale(const uint8_t* src, int32_t srcStride, int32_t sc, int32_t sr,
                   CImNavigator& dst);
