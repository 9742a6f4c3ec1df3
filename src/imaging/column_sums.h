#pragma once

#include <cstdint>

#include "imaging/im_vector.h"

// The column sums of the box average. A sum is one 64-bit word per source
// column holding four 16-bit lanes in byte order (blue, green, red, fourth),
// so a block of up to 257 pixels sums with plain adds and no lane overflows.
// Each operation is the fastest this machine runs; the Plain ones are the
// reference for the vector ones.

// The `rows` rows from `top` (`stride` bytes apart) summed down, per column.
void SumColumnsDown(const uint8_t* top, intptr_t stride, int32_t rows, int32_t columns, uint64_t* sums);
void SumColumnsDownPlain(const uint8_t* top, intptr_t stride, int32_t rows, int32_t columns, uint64_t* sums);

// One pixel (bytes blue, green, red, fourth) in lanes.
inline uint64_t PixelLanes(const uint8_t* pixel) {
    const uint64_t v = *reinterpret_cast<const CImVector*>(pixel);
    return (v & 0xFFu) | ((v & 0xFF00u) << 8) | ((v & 0xFF0000u) << 16) | ((v & 0xFF000000u) << 24);
}

// A block's sums as a pixel: each lane times `scale`, shifted down by 24.
inline CImVector AverageLanes(uint64_t sums, uint32_t scale) {
    const uint32_t blue = static_cast<uint32_t>(sums & 0xFFFFu);
    const uint32_t green = static_cast<uint32_t>((sums >> 16) & 0xFFFFu);
    const uint32_t red = static_cast<uint32_t>((sums >> 32) & 0xFFFFu);
    const uint32_t fourth = static_cast<uint32_t>(sums >> 48);
    return ((blue * scale) >> 24) | (((green * scale) >> 24) << 8) | (((red * scale) >> 24) << 16) |
           (((fourth * scale) >> 24) << 24);
}

// One row added into the sums, or with `first` put in their place.
void AddColumnRow(const uint8_t* row, int32_t columns, bool first, uint64_t* sums);
void AddColumnRowPlain(const uint8_t* row, int32_t columns, bool first, uint64_t* sums);

// `count` pixels, pixel j the average of the `blockColumns` sums from column
// (j x step) >> 16 on: each lane times `scale`, shifted down by 24.
void AverageColumnBlocks(const uint64_t* sums, int32_t count, int32_t blockColumns, uint64_t step,
                         uint32_t scale, CImVector* out);
void AverageColumnBlocksPlain(const uint64_t* sums, int32_t count, int32_t blockColumns, uint64_t step,
                              uint32_t scale, CImVector* out);
