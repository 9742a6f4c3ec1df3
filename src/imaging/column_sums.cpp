/*
 * Adds up the four bytes of each pixel down a band of rows, then adds neighbouring columns and
 * scales the totals into averaged pixels. The band is summed either at once by SumColumnsDown or
 * row by row by AddColumnRow; both leave the same sums for AverageColumnBlocks, which must run
 * after them. These three entries choose the vector or plain form, and the forms are
 * interchangeable because they share one layout of the caller's sums array.
 */
#include "imaging/column_sums.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other processors, where #if reads it as 0 and the AVX2 code drops out.
#define GLIMMERLY_COLUMN_SUMS_AVX2 1
#endif

namespace {

#if defined(__SSE2__)
// Four pixels at a time, for machines without AVX2.
void SumColumnsDownSse2(const uint8_t* top, intptr_t stride, int32_t rows, int32_t columns, uint64_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= columns; x += 4) {
        // Each register holds two columns of four 16-bit lanes, the same layout as two
        // neighbouring words of `sums`, so it can be stored there directly.
        __m128i low = zero;
        __m128i high = zero;
        const uint8_t* p = top + static_cast<intptr_t>(x) * 4;
        for (int32_t k = 0; k < rows; ++k, p += stride) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Interleaving with zero widens the bytes to 16 bits: pixels x and x + 1 go to `low`,
            // x + 2 and x + 3 to `high`. The adds wrap without notice, so `rows` must stay within
            // 257.
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + x + 2), high);
    }
    // The last 0 to 3 columns: with 10 columns x stops at 8 and two are left. A vector load there
    // would read past the row.
    SumColumnsDownPlain(top + static_cast<intptr_t>(x) * 4, stride, rows, columns - x, sums + x);
}
#endif

#if GLIMMERLY_COLUMN_SUMS_AVX2
// Eight pixels at a time, each byte widened as it is loaded.
__attribute__((target("avx2"))) void SumColumnsDownAvx2(const uint8_t* top, intptr_t stride, int32_t rows,
                                                         int32_t columns, uint64_t* sums) {
    int32_t x = 0;
    for (; x + 8 <= columns; x += 8) {
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        const uint8_t* p = top + static_cast<intptr_t>(x) * 4;
        for (int32_t k = 0; k < rows; ++k, p += stride) {
            // This widening keeps pixel order across the whole register; a 256-bit unpack works
            // within each 128-bit half and would put sums under the wrong columns.
            low = _mm256_add_epi16(low, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
            high = _mm256_add_epi16(
                high, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + x), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + x + 4), high);
    }
    SumColumnsDownPlain(top + static_cast<intptr_t>(x) * 4, stride, rows, columns - x, sums + x);
}

// The target attribute allows AVX2 instructions here even when the rest is built for older
// processors, so calls must stay behind HasAvx2.
__attribute__((target("avx2"))) void AddColumnRowAvx2(const uint8_t* row, int32_t columns, bool first,
                                                       uint64_t* sums) {
    int32_t x = 0;
    for (; x + 8 <= columns; x += 8) {
        const uint8_t* p = row + static_cast<intptr_t>(x) * 4;
        __m256i low = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        __m256i high = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        auto* out = reinterpret_cast<__m256i*>(sums + x);
        // The first row overwrites the sums, so storage left over from an earlier band needs no
        // clearing.
        if (!first) {
            low = _mm256_add_epi16(low, _mm256_loadu_si256(out));
            high = _mm256_add_epi16(high, _mm256_loadu_si256(out + 1));
        }
        _mm256_storeu_si256(out, low);
        _mm256_storeu_si256(out + 1, high);
    }
    AddColumnRowPlain(row + static_cast<intptr_t>(x) * 4, columns - x, first, sums + x);
}

// A block's sums added lane by lane, each lane widened, times the
// reciprocal, shifted and packed back into bytes.
__attribute__((target("avx2"))) void AverageColumnBlocksAvx2(const uint64_t* sums, int32_t count,
                                                              int32_t blockColumns, uint64_t step,
                                                              uint32_t scale, CImVector* out) {
    // The cast only changes the type: the multiply below keeps the low 32 bits, which are the same
    // for signed and unsigned factors.
    const __m128i factor = _mm_set1_epi32(static_cast<int>(scale));
    uint64_t at = 0;
    for (int32_t j = 0; j < count; ++j, at += step) {
        // `at` is a 16.16 position. With a step of 163840 (2.5 columns) the blocks start at
        // columns 0, 2 and 5.
        const uint64_t* c = sums + (at >> 16);
        // Loads exactly one 8-byte sum, so the last block reads nothing beyond its columns. It is
        // taken before the loop, so `blockColumns` must be at least 1.
        __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
        for (int32_t l = 1; l < blockColumns; ++l) {
            block = _mm_add_epi16(block, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + l)));
        }
        // Four pixels of value 100 give a lane of 400; with scale 16843009 / 4 = 4210752 the
        // product is 1684300800, and its top byte is 100.
        const __m128i average = _mm_srli_epi32(_mm_mullo_epi32(_mm_cvtepu16_epi32(block), factor), 24);
        // Both packs saturate, but a 32-bit value shifted down by 24 is at most 255, so no lane is
        // altered.
        const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(average, average), average);
        out[j] = static_cast<CImVector>(_mm_cvtsi128_si32(bytes));
    }
}

bool HasAvx2() {
    // A static local, so the processor is asked once and later calls only read the answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

// Also finishes the columns the vector forms leave over; zero columns write nothing.
void SumColumnsDownPlain(const uint8_t* top, intptr_t stride, int32_t rows, int32_t columns, uint64_t* sums) {
    for (int32_t x = 0; x < columns; ++x) {
        uint64_t sum = 0;
        const uint8_t* p = top + static_cast<intptr_t>(x) * 4;
        for (int32_t k = 0; k < rows; ++k, p += stride) {
            // One 64-bit add sums all four lanes. No carry reaches the next lane while each total
            // stays within 65535.
            sum += PixelLanes(p);
        }
        sums[x] = sum;
    }
}

void AddColumnRowPlain(const uint8_t* row, int32_t columns, bool first, uint64_t* sums) {
    for (int32_t x = 0; x < columns; ++x) {
        const uint64_t lanes = PixelLanes(row + static_cast<intptr_t>(x) * 4);
        sums[x] = first ? lanes : sums[x] + lanes;
    }
}

void AverageColumnBlocksPlain(const uint64_t* sums, int32_t count, int32_t blockColumns, uint64_t step,
                              uint32_t scale, CImVector* out) {
    uint64_t at = 0;
    for (int32_t j = 0; j < count; ++j, at += step) {
        const uint64_t* c = sums + (at >> 16);
        uint64_t block = 0;
        for (int32_t l = 0; l < blockColumns; ++l) {
            block += c[l];
        }
        out[j] = AverageLanes(block, scale);
    }
}

void SumColumnsDown(const uint8_t* top, intptr_t stride, int32_t rows, int32_t columns, uint64_t* sums) {
#if GLIMMERLY_COLUMN_SUMS_AVX2
    if (HasAvx2()) {
        SumColumnsDownAvx2(top, stride, rows, columns, sums);
        return;
    }
#endif
#if defined(__SSE2__)
    // Needs no check at run time: __SSE2__ means the whole build already assumes it.
    SumColumnsDownSse2(top, stride, rows, columns, sums);
#else
    SumColumnsDownPlain(top, stride, rows, columns, sums);
#endif
}

void AddColumnRow(const uint8_t* row, int32_t columns, bool first, uint64_t* sums) {
#if GLIMMERLY_COLUMN_SUMS_AVX2
    if (HasAvx2()) {
        AddColumnRowAvx2(row, columns, first, sums);
        return;
    }
#endif
    AddColumnRowPlain(row, columns, first, sums);
}

void AverageColumnBlocks(const uint64_t* sums, int32_t count, int32_t blockColumns, uint64_t step,
                         uint32_t scale, CImVector* out) {
#if GLIMMERLY_COLUMN_SUMS_AVX2
    if (HasAvx2()) {
        AverageColumnBlocksAvx2(sums, count, blockColumns, step, scale, out);
        return;
    }
#endif
    AverageColumnBlocksPlain(sums, count, blockColumns, step, scale, out);
}
