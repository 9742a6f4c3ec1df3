#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/resample.h"

namespace {

// 0x01010101: with scale = floor(K / n), (sum x scale) >> 24 averages a sum
// of n bytes, and sum x scale <= 255 n x K / n never leaves 32 bits.
constexpr uint32_t kBoxNumerator = 16843009u;

// The four bytes of a pixel spread into 16-bit lanes of one word (blue, red,
// green, fourth), so a block sums with one add per pixel. Good for blocks of
// up to 257 pixels (257 x 255 = 65535).
inline uint64_t Spread(CImVector p) {
    return static_cast<uint64_t>(p & 0x00FF00FFu) |
           (static_cast<uint64_t>(p & 0xFF00FF00u) << 24);
}

inline CImVector Average(uint64_t sums, uint32_t scale) {
    const uint32_t blue = static_cast<uint32_t>(sums & 0xFFFFu);
    const uint32_t red = static_cast<uint32_t>((sums >> 16) & 0xFFFFu);
    const uint32_t green = static_cast<uint32_t>((sums >> 32) & 0xFFFFu);
    const uint32_t fourth = static_cast<uint32_t>(sums >> 48);
    return ((blue * scale) >> 24) | (((green * scale) >> 24) << 8) |
           (((red * scale) >> 24) << 16) | (((fourth * scale) >> 24) << 24);
}

struct BoxGeometry {
    int32_t fx;
    int32_t fy;
    uint64_t stepX;
    uint64_t stepY;
    uint32_t scale;
};

// Straight from the blocks: the fallback when there is no memory for the
// column sums below. Row pointers are fetched once per destination row;
// positions are 16.16 accumulators, no division.
void BoxDirect(const CImNavigator& source, CImNavigator& destination, const BoxGeometry& g) {
    const intptr_t stride = source.rowBytes;
    uint64_t yAcc = 0;
    for (int32_t i = 0; i < destination.rows; ++i, yAcc += g.stepY) {
        const uint8_t* top = source.RowAt(static_cast<int32_t>(yAcc >> 16));
        CImVector* d = destination.PixelRow(i);
        uint64_t xAcc = 0;
        for (int32_t j = 0; j < destination.columns; ++j, xAcc += g.stepX) {
            const uint8_t* row = top + static_cast<intptr_t>(xAcc >> 16) * 4;
            uint64_t sums = 0;
            for (int32_t k = 0; k < g.fy; ++k, row += stride) {
                const CImVector* p = reinterpret_cast<const CImVector*>(row);
                for (int32_t l = 0; l < g.fx; ++l) {
                    sums += Spread(p[l]);
                }
            }
            d[j] = Average(sums, g.scale);
        }
    }
}

// The fy rows of one band summed down, per source column, into 16-bit lanes
// in byte order (blue, green, red, fourth); SSE2 adds four pixels at a time.
void SumDown(const uint8_t* top, intptr_t stride, int32_t fy, int32_t columns, uint64_t* out) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= columns; x += 4) {
        __m128i low = zero;
        __m128i high = zero;
        const uint8_t* p = top + static_cast<intptr_t>(x) * 4;
        for (int32_t k = 0; k < fy; ++k, p += stride) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 2), high);
    }
#endif
    for (; x < columns; ++x) {
        uint64_t sum = 0;
        const uint8_t* p = top + static_cast<intptr_t>(x) * 4;
        for (int32_t k = 0; k < fy; ++k, p += stride) {
            const uint64_t v = *reinterpret_cast<const CImVector*>(p);
            sum += (v & 0xFFu) | ((v & 0xFF00u) << 8) | ((v & 0xFF0000u) << 16) |
                   ((v & 0xFF000000u) << 24);
        }
        out[x] = sum;
    }
}

// Sums down the band once, then across fx column sums per destination pixel;
// the same sums as block by block, with far fewer operations.
void BoxByColumns(const CImNavigator& source, CImNavigator& destination, const BoxGeometry& g,
                  uint64_t* columnSums) {
    uint64_t yAcc = 0;
    for (int32_t i = 0; i < destination.rows; ++i, yAcc += g.stepY) {
        SumDown(source.RowAt(static_cast<int32_t>(yAcc >> 16)), source.rowBytes, g.fy,
                source.columns, columnSums);
        CImVector* d = destination.PixelRow(i);
        uint64_t xAcc = 0;
        for (int32_t j = 0; j < destination.columns; ++j, xAcc += g.stepX) {
            const uint64_t* c = columnSums + (xAcc >> 16);
            uint64_t sums = 0;
            for (int32_t l = 0; l < g.fx; ++l) {
                sums += c[l];
            }
            const uint32_t blue = static_cast<uint32_t>(sums & 0xFFFFu);
            const uint32_t green = static_cast<uint32_t>((sums >> 16) & 0xFFFFu);
            const uint32_t red = static_cast<uint32_t>((sums >> 32) & 0xFFFFu);
            const uint32_t fourth = static_cast<uint32_t>(sums >> 48);
            d[j] = ((blue * g.scale) >> 24) | (((green * g.scale) >> 24) << 8) |
                   (((red * g.scale) >> 24) << 16) | (((fourth * g.scale) >> 24) << 24);
        }
    }
}

// Blocks of more than 257 pixels: one 32-bit sum per byte. Past K pixels the
// reciprocal would be 0 (an all-black result), so the plain average is taken
// there instead; only sources of many megapixels onto a few pixels get there.
void BoxLarge(const CImNavigator& source, CImNavigator& destination, const BoxGeometry& g) {
    const uint64_t count = static_cast<uint64_t>(g.fx) * static_cast<uint64_t>(g.fy);
    const bool reciprocal = count <= kBoxNumerator;
    uint64_t yAcc = 0;
    for (int32_t i = 0; i < destination.rows; ++i, yAcc += g.stepY) {
        const uint8_t* top = source.RowAt(static_cast<int32_t>(yAcc >> 16));
        CImVector* d = destination.PixelRow(i);
        uint64_t xAcc = 0;
        for (int32_t j = 0; j < destination.columns; ++j, xAcc += g.stepX) {
            const uint8_t* row = top + static_cast<intptr_t>(xAcc >> 16) * 4;
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int32_t k = 0; k < g.fy; ++k, row += source.rowBytes) {
                const uint8_t* p = row;
                for (int32_t l = 0; l < g.fx; ++l, p += 4) {
                    sums[0] += p[0];
                    sums[1] += p[1];
                    sums[2] += p[2];
                    sums[3] += p[3];
                }
            }
            CImVector out = 0;
            for (int b = 0; b < 4; ++b) {
                const uint32_t v =
                    reciprocal ? (static_cast<uint32_t>(sums[b]) * g.scale) >> 24
                               : static_cast<uint32_t>(sums[b] / count);
                out |= v << (8 * b);
            }
            d[j] = out;
        }
    }
}

}  // namespace

bool ResampleBox(const CImNavigator& source, CImNavigator& destination) {
    const int32_t sc = source.columns;
    const int32_t sr = source.rows;
    const int32_t dc = destination.columns;
    const int32_t dr = destination.rows;
    BoxGeometry g{};
    g.fx = sc / dc;
    g.fy = sr / dr;
    if (std::min(g.fx, g.fy) <= 1) {
        return ResampleBilinear(source, destination);
    }
    if (dc == 1 || dr == 1) {
        return ResampleNearestGrow(source, destination);
    }
    // 64-bit so that no size overflows; below 65536 pixels a side these are
    // the 32-bit 16.16 steps exactly.
    g.stepX = (static_cast<uint64_t>(sc - g.fx) << 16) / static_cast<uint64_t>(dc - 1);
    g.stepY = (static_cast<uint64_t>(sr - g.fy) << 16) / static_cast<uint64_t>(dr - 1);
    const uint64_t count = static_cast<uint64_t>(g.fx) * static_cast<uint64_t>(g.fy);
    g.scale = count <= kBoxNumerator ? static_cast<uint32_t>(kBoxNumerator / count) : 0;
    if (count > 257) {
        BoxLarge(source, destination, g);
        return true;
    }
    // 16-bit lanes hold sums of up to 257 bytes; one column sum per source
    // column of the band.
    auto* columnSums =
        static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * static_cast<size_t>(sc)));
    if (columnSums == nullptr) {
        BoxDirect(source, destination, g);
        return true;
    }
    BoxByColumns(source, destination, g, columnSums);
    std::free(columnSums);
    return true;
}
