#include "imaging/resample_bilinear.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

struct Scan {
    const uint8_t* src;
    intptr_t stride;
    intptr_t nextColumn;  // 1, or 0 for a source one pixel wide
    uint64_t stepX;
    int32_t columns;      // destination columns
};

// One source row blended across: pixel j is LerpPixel(row[x], row[x + 1], wx)
// at x = (j x stepX) >> 16, wx its next 8 bits.
void BlendAcross(const Scan& scan, int64_t y, CImVector* out) {
    const CImVector* row = reinterpret_cast<const CImVector*>(scan.src + y * scan.stride);
    uint64_t xAcc = 0;
    for (int32_t j = 0; j < scan.columns; ++j, xAcc += scan.stepX) {
        const intptr_t x = static_cast<intptr_t>(xAcc >> 16);
        out[j] = LerpPixel(row[x], row[x + scan.nextColumn], static_cast<uint32_t>(xAcc >> 8) & 255u);
    }
}

// Two rows of across-blends, tagged with their source row. Consecutive
// destination rows mostly sample the same pair of source rows when
// enlarging, so each source row is blended across once, not once per
// destination row; the values are the same either way.
class AcrossCache {
public:
    AcrossCache(const Scan& scan) : scan_(scan) {
        lines_[0] = static_cast<CImVector*>(std::malloc(sizeof(CImVector) * static_cast<size_t>(scan.columns)));
        lines_[1] = static_cast<CImVector*>(std::malloc(sizeof(CImVector) * static_cast<size_t>(scan.columns)));
    }
    ~AcrossCache() {
        std::free(lines_[0]);
        std::free(lines_[1]);
    }
    AcrossCache(const AcrossCache&) = delete;
    AcrossCache& operator=(const AcrossCache&) = delete;

    bool ok() const { return lines_[0] != nullptr && lines_[1] != nullptr; }

    // The blends of source row y, keeping the line of row `keep` if held.
    const CImVector* Line(int64_t y, int64_t keep) {
        for (int k = 0; k < 2; ++k) {
            if (tags_[k] == y) {
                return lines_[k];
            }
        }
        const int slot = tags_[0] == keep ? 1 : 0;
        BlendAcross(scan_, y, lines_[slot]);
        tags_[slot] = y;
        return lines_[slot];
    }

private:
    Scan scan_;
    CImVector* lines_[2] = {nullptr, nullptr};
    int64_t tags_[2] = {-1, -1};
};

// d[j] = LerpPixel(top[j], bottom[j], wy) for a whole row. Per byte that is
// (t x (256 - wy) + b x wy) >> 8, which fits 16 bits, so SSE2 does eight
// bytes per multiply with the same results.
void BlendDown(const CImVector* top, const CImVector* bottom, CImVector* d, int32_t columns,
               uint32_t wy) {
    int32_t j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i down = _mm_set1_epi16(static_cast<int16_t>(wy));
    const __m128i up = _mm_set1_epi16(static_cast<int16_t>(256u - wy));
    for (; j + 4 <= columns; j += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + j));
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), up),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), down)),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), up),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), down)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_packus_epi16(low, high));
    }
#endif
    for (; j < columns; ++j) {
        d[j] = LerpPixel(top[j], bottom[j], wy);
    }
}

}  // namespace

bool BilinearScale(const uint8_t* src, int32_t srcStride, int32_t sc, int32_t sr,
                   CImNavigator& dst) {
    if (src == nullptr || sc < 1 || sr < 1 || !dst.IsUsable()) {
        return false;
    }
    if (dst.columns <= 0 || dst.rows <= 0) {
        return true;
    }
    const Scan scan{src, srcStride, sc > 1 ? 1 : 0, BilinearStep(sc, dst.columns), dst.columns};
    const uint64_t stepY = BilinearStep(sr, dst.rows);
    // The row below, or the row itself for a source one pixel high.
    const int64_t nextRow = sr > 1 ? 1 : 0;
    AcrossCache cache(scan);
    uint64_t yAcc = 0;
    for (int32_t i = 0; i < dst.rows; ++i, yAcc += stepY) {
        const int64_t y = static_cast<int64_t>(yAcc >> 16);
        const uint32_t wy = static_cast<uint32_t>(yAcc >> 8) & 255u;
        CImVector* d = dst.PixelRow(i);
        if (!cache.ok()) {
            // No memory for the cache: blend straight from the source rows.
            const CImVector* upper = reinterpret_cast<const CImVector*>(src + y * srcStride);
            const CImVector* lower =
                reinterpret_cast<const CImVector*>(src + (y + nextRow) * srcStride);
            uint64_t xAcc = 0;
            for (int32_t j = 0; j < dst.columns; ++j, xAcc += scan.stepX) {
                const intptr_t x = static_cast<intptr_t>(xAcc >> 16);
                const uint32_t wx = static_cast<uint32_t>(xAcc >> 8) & 255u;
                const CImVector top = LerpPixel(upper[x], upper[x + scan.nextColumn], wx);
                const CImVector bottom = LerpPixel(lower[x], lower[x + scan.nextColumn], wx);
                d[j] = LerpPixel(top, bottom, wy);
            }
            continue;
        }
        const CImVector* top = cache.Line(y, -1);
        const CImVector* bottom = cache.Line(y + nextRow, y);
        BlendDown(top, bottom, d, dst.columns, wy);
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
