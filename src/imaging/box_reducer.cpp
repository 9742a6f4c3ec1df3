#include "imaging/box_reducer.h"

#include <algorithm>
#include <new>

#include "imaging/column_sums.h"

namespace {

// 0x01010101: with scale = floor(K / n), (sum x scale) >> 24 averages a sum
// of n bytes, and sum x scale <= 255 n x K / n never leaves 32 bits.
constexpr uint32_t kBoxNumerator = 16843009u;
// 16-bit lanes hold sums of up to 257 bytes (257 x 255 = 65535).
constexpr uint64_t kMaxLanePixels = 257;

}  // namespace

CBoxReducer::~CBoxReducer() {
    delete columnSums;
    columnSums = nullptr;
}

bool CBoxReducer::Averages(int32_t sc, int32_t sr, int32_t dc, int32_t dr) {
    if (sc <= 0 || sr <= 0 || dc <= 0 || dr <= 0) {
        return false;
    }
    return std::min(sc / dc, sr / dr) > 1 && dc != 1 && dr != 1;
}

void CBoxReducer::Begin(int32_t sc, int32_t sr, int32_t dc, int32_t dr) {
    sourceColumns = sc;
    destinationColumns = dc;
    fx = sc / dc;
    fy = sr / dr;
    // 64-bit so that no size overflows; below 65536 pixels a side these are
    // the 32-bit 16.16 steps exactly.
    stepX = (static_cast<uint64_t>(sc - fx) << 16) / static_cast<uint64_t>(dc - 1);
    stepY = (static_cast<uint64_t>(sr - fy) << 16) / static_cast<uint64_t>(dr - 1);
    const uint64_t count = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    scale = count <= kBoxNumerator ? static_cast<uint32_t>(kBoxNumerator / count) : 0;
    if (count > kMaxLanePixels) {
        return;  // the large-block sums need no storage
    }
    const uint64_t bytes = sizeof(uint64_t) * static_cast<uint64_t>(sc);
    if (columnSums != nullptr && columnSums->size >= bytes) {
        return;
    }
    delete columnSums;
    columnSums = nullptr;
    if (bytes <= 0xFFFFFFFFu) {
        columnSums = new (std::nothrow) CMemBlock(static_cast<uint32_t>(bytes));
        if (columnSums != nullptr && !columnSums->valid) {
            delete columnSums;
            columnSums = nullptr;
        }
    }
}

void CBoxReducer::ReduceRow(const uint8_t* bandTop, intptr_t stride, CImVector* destinationRow) {
    const uint64_t count = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    if (count > kMaxLanePixels) {
        ReduceLarge(bandTop, stride, destinationRow);
    } else if (columnSums != nullptr) {
        ReduceByColumns(bandTop, stride, destinationRow);
    } else {
        ReduceDirect(bandTop, stride, destinationRow);
    }
}

// Sums down the band once, then across fx column sums per destination pixel;
// the same sums as block by block, with far fewer operations.
void CBoxReducer::ReduceByColumns(const uint8_t* bandTop, intptr_t stride, CImVector* d) {
    SumColumnsDown(bandTop, stride, fy, sourceColumns, reinterpret_cast<uint64_t*>(columnSums->data));
    EmitRow(d);
}

bool CBoxReducer::TakesRows() const {
    return columnSums != nullptr && static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy) <= kMaxLanePixels;
}

void CBoxReducer::AddRow(const uint8_t* row, int32_t k) {
    auto* sums = reinterpret_cast<uint64_t*>(columnSums->data);
    if (row != nullptr) {
        AddColumnRow(row, sourceColumns, k == 0, sums);
    } else if (k == 0) {
        std::fill(sums, sums + sourceColumns, uint64_t{0});
    }
}

void CBoxReducer::EmitRow(CImVector* d) const {
    AverageColumnBlocks(reinterpret_cast<const uint64_t*>(columnSums->data), destinationColumns, fx, stepX, scale, d);
}

// Straight from the blocks: the fallback when there is no memory for the
// column sums.
void CBoxReducer::ReduceDirect(const uint8_t* bandTop, intptr_t stride, CImVector* d) const {
    uint64_t xAcc = 0;
    for (int32_t j = 0; j < destinationColumns; ++j, xAcc += stepX) {
        const uint8_t* row = bandTop + static_cast<intptr_t>(xAcc >> 16) * 4;
        uint64_t sums = 0;
        for (int32_t k = 0; k < fy; ++k, row += stride) {
            for (int32_t l = 0; l < fx; ++l) {
                sums += PixelLanes(row + static_cast<intptr_t>(l) * 4);
            }
        }
        d[j] = AverageLanes(sums, scale);
    }
}

// Blocks of more than 257 pixels: one sum per byte. Past K pixels the
// reciprocal would be 0 (an all-black result), so the plain average is taken
// there instead; only sources of many megapixels onto a few pixels get there.
void CBoxReducer::ReduceLarge(const uint8_t* bandTop, intptr_t stride, CImVector* d) const {
    const uint64_t count = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    const bool reciprocal = count <= kBoxNumerator;
    uint64_t xAcc = 0;
    for (int32_t j = 0; j < destinationColumns; ++j, xAcc += stepX) {
        const uint8_t* row = bandTop + static_cast<intptr_t>(xAcc >> 16) * 4;
        uint64_t sums[4] = {0, 0, 0, 0};
        for (int32_t k = 0; k < fy; ++k, row += stride) {
            const uint8_t* p = row;
            for (int32_t l = 0; l < fx; ++l, p += 4) {
                sums[0] += p[0];
                sums[1] += p[1];
                sums[2] += p[2];
                sums[3] += p[3];
            }
        }
        CImVector out = 0;
        for (int b = 0; b < 4; ++b) {
            const uint32_t v = reciprocal ? (static_cast<uint32_t>(sums[b]) * scale) >> 24
                                          : static_cast<uint32_t>(sums[b] / count);
            out |= v << (8 * b);
        }
        d[j] = out;
    }
}
