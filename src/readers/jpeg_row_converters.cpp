#include "readers/jpeg_row_converters.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GLIMMERLY_JPEG_SSSE3 1
#endif

void ConvertJpegGrayRowPlain(const uint8_t* source, uint8_t* destination, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        uint8_t g = source[x];
        destination[0] = g;
        destination[1] = g;
        destination[2] = g;
        destination += 4;
    }
}

#if GLIMMERLY_JPEG_SSSE3

namespace {

// The vector path reads each destination pixel before writing it (to keep
// its fourth byte). On a fresh allocation a read first maps the shared zero
// page and the store then faults a second time; storing one colour byte per
// page first makes each page fault in once, already writable. The byte is
// overwritten by the conversion.
void TouchPagesForWriting(uint8_t* destination, int32_t width) {
    constexpr uintptr_t kPage = 4096;
    uintptr_t start = reinterpret_cast<uintptr_t>(destination);
    size_t bytes = static_cast<size_t>(width) * 4;
    for (uintptr_t page = (start + kPage - 1) & ~(kPage - 1); page < start + bytes; page += kPage) {
        size_t offset = page - start;
        if (offset % 4 == 3) {
            ++offset;  // a fourth byte: take the next pixel's blue instead
        }
        if (offset < bytes) {
            destination[offset] = 0;
        }
    }
}

// Sixteen pixels per step: a byte shuffle spreads each grey byte over blue,
// green and red, and the old fourth bytes are merged back in.
__attribute__((target("ssse3"))) void ConvertGrayRowSsse3(const uint8_t* source, uint8_t* destination,
                                                          int32_t width) {
    const __m128i spread[4] = {
        _mm_setr_epi8(0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3, 3, 3, -1),
        _mm_setr_epi8(4, 4, 4, -1, 5, 5, 5, -1, 6, 6, 6, -1, 7, 7, 7, -1),
        _mm_setr_epi8(8, 8, 8, -1, 9, 9, 9, -1, 10, 10, 10, -1, 11, 11, 11, -1),
        _mm_setr_epi8(12, 12, 12, -1, 13, 13, 13, -1, 14, 14, 14, -1, 15, 15, 15, -1)};
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    TouchPagesForWriting(destination, width);
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        for (int part = 0; part < 4; ++part) {
            auto* out = reinterpret_cast<__m128i*>(destination + 4 * (x + 4 * part));
            __m128i old = _mm_loadu_si128(out);
            _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(in, spread[part]), _mm_and_si128(old, fourth)));
        }
    }
    ConvertJpegGrayRowPlain(source + x, destination + 4 * x, width - x);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace

#endif

CJpegRowConverter JpegGrayRowConverter() {
#if GLIMMERLY_JPEG_SSSE3
    if (HasSsse3()) {
        return ConvertGrayRowSsse3;
    }
#endif
    return ConvertJpegGrayRowPlain;
}
