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

// One row added into the sums, or with `first` put in their place.
void AddColumnRow(const uint8_t* row, int32_t columns, bool first, uint64_t* sums);
void AddColumnRowPlain(const uint8_t* row, int32_t columns, bool first, uint64_t* sums);

// `count` pixels, pixel j the average of the `blockColumns` sums from column
// (j x step) >> 16 on: each lane times `scale`, shifted down by 24.
void AverageColumnBlocks(const uint64_t* sums, int32_t count, int32_t blockColumns, uint64_t step,
                         uint32_t scale, CImVector* out);
void AverageColumnBlocksPlain(const uint64_t* sums, int32_t count, int32_t blockColumns, uint64_t step,
                              uint32_t scale, CImVector* out);
