/*
 * Scales by copying pixels without blending, so an output pixel is an exact copy of a source
 * pixel. The shrink and grow functions first look for an exact factor of 2 or 4 on both sides and
 * pass it to a fixed-step loop. Other ratios walk the columns with an integer quotient and an
 * error term, and pick rows by a 64-bit division. Sizes must be at least one pixel, since they
 * serve as divisors.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/resample.h"

namespace {

// destination (i, j) = source (k i, k j): the top-left pixel of each block.
bool Subsample(const CImNavigator& source, CImNavigator& destination, int32_t k) {
    // The destination alone bounds both loops, so the source must reach row (rows - 1) x k and the
    // matching column.
    for (int32_t i = 0; i < destination.rows; ++i) {
        const CImVector* s = source.PixelRow(i * k);
        CImVector* d = destination.PixelRow(i);
        for (int32_t j = 0; j < destination.columns; ++j) {
            d[j] = s[static_cast<intptr_t>(j) * k];
        }
    }
    return true;
}

// Each source pixel fills a k x k block of the destination.
bool Replicate(const CImNavigator& source, CImNavigator& destination, int32_t k) {
    const size_t rowLength = static_cast<size_t>(destination.columns) * sizeof(CImVector);
    for (int32_t y = 0; y < source.rows; ++y) {
        const CImVector* s = source.PixelRow(y);
        CImVector* d = destination.PixelRow(y * k);
        for (int32_t x = 0; x < source.columns; ++x) {
            std::fill_n(d + static_cast<intptr_t>(x) * k, k, s[x]);
        }
        // Row 0 of the block is d itself, so copying starts at 1 and repeats the finished row k -
        // 1 times.
        for (int32_t n = 1; n < k; ++n) {
            std::memcpy(destination.RowAt(y * k + n), d, rowLength);
        }
    }
    return true;
}

// True when b is exactly k times a on both sides. The 64-bit k widens the products, so they cannot
// wrap. Argument order gives the direction: shrinking passes the destination as a, growing passes
// the source.
bool Exact(const CImNavigator& a, const CImNavigator& b, int64_t k) {
    return a.columns * k == b.columns && a.rows * k == b.rows;
}

}  // namespace

bool ResampleHalve(const CImNavigator& source, CImNavigator& destination) {
    return Subsample(source, destination, 2);
}

bool ResampleQuarter(const CImNavigator& source, CImNavigator& destination) {
    return Subsample(source, destination, 4);
}

bool ResampleDouble(const CImNavigator& source, CImNavigator& destination) {
    return Replicate(source, destination, 2);
}

bool ResampleQuadruple(const CImNavigator& source, CImNavigator& destination) {
    return Replicate(source, destination, 4);
}

bool ResampleNearestShrink(const CImNavigator& source, CImNavigator& destination) {
    if (Exact(destination, source, 2)) {
        return ResampleHalve(source, destination);
    }
    if (Exact(destination, source, 4)) {
        return ResampleQuarter(source, destination);
    }
    const int32_t sc = source.columns;
    const int32_t sr = source.rows;
    const int32_t dc = destination.columns;
    const int32_t dr = destination.rows;
    // Column j takes floor(j x SC / DC), reached by q steps plus a carry.
    const int32_t q = sc / dc;
    const int32_t r = sc % dc;
    for (int32_t i = 0; i < dr; ++i) {
        const int64_t sy = static_cast<int64_t>(i) * sr / dr;
        const CImVector* s = source.PixelRow(static_cast<int32_t>(sy));
        CImVector* d = destination.PixelRow(i);
        int32_t position = 0;
        // Starts at r, not 0, because the carry is tested before the next r is added. With 5
        // columns to 3, q = 1 and r = 2: the positions are 0, 1, 3, the same as floor(j x 5 / 3).
        int32_t error = r;
        for (int32_t j = 0; j < dc; ++j) {
            d[j] = s[position];
            position += q;
            if (error >= dc) {
                ++position;
                error -= dc;
            }
            error += r;
        }
    }
    return true;
}

bool ResampleNearestGrow(const CImNavigator& source, CImNavigator& destination) {
    if (Exact(source, destination, 2)) {
        return ResampleDouble(source, destination);
    }
    if (Exact(source, destination, 4)) {
        return ResampleQuadruple(source, destination);
    }
    const int32_t sc = source.columns;
    const int32_t sr = source.rows;
    const int32_t dc = destination.columns;
    const int32_t dr = destination.rows;
    // Each source pixel is written q or q + 1 times; the error term decides.
    const int32_t q = dc / sc;
    const int32_t r = dc % sc;
    const size_t rowLength = static_cast<size_t>(dc) * sizeof(CImVector);
    int64_t previousRow = -1;
    for (int32_t i = 0; i < dr; ++i) {
        // Ties the first and last rows of both pictures together: 3 rows to 5 gives 0, 0, 1, 1, 2.
        // A single output row takes row 0, which also avoids dividing by zero.
        const int64_t sy = dr == 1 ? 0 : static_cast<int64_t>(sr - 1) * i / (dr - 1);
        CImVector* d = destination.PixelRow(i);
        if (sy == previousRow) {
            // Same source row as the row above: same pixels.
            std::memcpy(d, destination.PixelRow(i - 1), rowLength);
            continue;
        }
        previousRow = sy;
        const CImVector* s = source.PixelRow(static_cast<int32_t>(sy));
        int32_t written = 0;
        // With 3 columns to 8, q = 2 and r = 2: the error reads 2, 4, 3 at the tests, so the
        // pixels are written 2, 3 and 3 times. If the destination is narrower, q is 0 and pixels
        // without a carry are skipped.
        int32_t error = r;
        for (int32_t x = 0; x < sc && written < dc; ++x) {
            int32_t count = q;
            if (error >= sc) {
                error -= sc;
                count = q + 1;
            }
            error += r;
            count = std::min(count, dc - written);
            std::fill_n(d + written, count, s[x]);
            written += count;
        }
        // The stepping yields exactly DC pixels; never leave a row short.
        std::fill_n(d + written, dc - written, s[sc - 1]);
    }
    return true;
}
