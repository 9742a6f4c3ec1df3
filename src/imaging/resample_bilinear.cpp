#include "imaging/resample_bilinear.h"

#include <cstdint>

#include "imaging/lerp_pixel.h"
#include "imaging/resample.h"

namespace {

// 16.16 step that keeps every sample strictly before the last source column
// (or row): floor((S x 65536 - 65537) / (D - 1)). A single source line has
// no neighbour to blend with, and a single destination line samples the
// first one: both step 0. 64-bit, so no size overflows; below 65536 pixels
// a side this is the 32-bit step exactly.
uint64_t BilinearStep(int32_t s, int32_t d) {
    if (s <= 1 || d <= 1) {
        return 0;
    }
    return ((static_cast<uint64_t>(s) << 16) - 65537u) / static_cast<uint64_t>(d - 1);
}

}  // namespace

bool BilinearScale(const uint8_t* src, int32_t srcStride, int32_t sc, int32_t sr,
                   CImNavigator& dst) {
    if (src == nullptr || sc < 1 || sr < 1 || !dst.IsUsable()) {
        return false;
    }
    const uint64_t stepX = BilinearStep(sc, dst.columns);
    const uint64_t stepY = BilinearStep(sr, dst.rows);
    // The neighbour to the right and below; the pixel itself on a single line.
    const intptr_t nextColumn = sc > 1 ? 1 : 0;
    const intptr_t nextRow = sr > 1 ? srcStride : 0;
    uint64_t yAcc = 0;
    for (int32_t i = 0; i < dst.rows; ++i, yAcc += stepY) {
        const uint8_t* upperRow = src + static_cast<intptr_t>(yAcc >> 16) * srcStride;
        const CImVector* upper = reinterpret_cast<const CImVector*>(upperRow);
        const CImVector* lower = reinterpret_cast<const CImVector*>(upperRow + nextRow);
        const uint32_t wy = static_cast<uint32_t>(yAcc >> 8) & 255u;
        CImVector* d = dst.PixelRow(i);
        uint64_t xAcc = 0;
        for (int32_t j = 0; j < dst.columns; ++j, xAcc += stepX) {
            const intptr_t x = static_cast<intptr_t>(xAcc >> 16);
            const uint32_t wx = static_cast<uint32_t>(xAcc >> 8) & 255u;
            const CImVector top = LerpPixel(upper[x], upper[x + nextColumn], wx);
            const CImVector bottom = LerpPixel(lower[x], lower[x + nextColumn], wx);
            d[j] = LerpPixel(top, bottom, wy);
        }
    }
    return true;
}

bool ResampleBilinear(const CImNavigator& source, CImNavigator& destination) {
    if (destination.columns <= 2 || destination.rows <= 2) {
        return ResampleNearestGrow(source, destination);
    }
    return BilinearScale(source.firstPixel, source.rowBytes, source.columns, source.rows,
                         destination);
}
