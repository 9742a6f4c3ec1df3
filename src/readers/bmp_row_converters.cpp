/*
 * Expands one stored bitmap row into 32-bit pixels, with one function per supported bit count
 * behind a common signature. The caller gets the function from BmpRowConverterFor and runs it on
 * each row; the 16, 24 and 32-bit ones ignore the palette. They keep no state and check no buffer
 * lengths, so complete rows and, for indexed pixels, a palette covering every index must be passed
 * in.
 */
#include "readers/bmp_row_converters.h"

#include <cstring>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The pixel words below assume a little-endian machine"
#endif

namespace {

// Copies bytes because the caller's rows need not be aligned for 32-bit stores.
inline void Put(uint8_t* destination, int32_t x, uint32_t pixel) {
    std::memcpy(destination + static_cast<intptr_t>(x) * 4, &pixel, 4);
}

// Repeating the top bits makes the range end exactly: 31 becomes 248 | 7 = 255, 16 becomes 128 | 4
// = 132, and 0 stays 0.
inline uint32_t Widen5(uint32_t c) { return (c << 3) | (c >> 2); }

}  // namespace

void ConvertBmpRow1(const uint8_t* source, uint8_t* destination, int32_t width,
                    const uint32_t* palette) {
    for (int32_t x = 0; x < width; ++x) {
        // Pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
        uint32_t index = (source[x >> 3] >> (7 - (x & 7))) & 1u;
        Put(destination, x, palette[index]);
    }
}

void ConvertBmpRow4(const uint8_t* source, uint8_t* destination, int32_t width,
                    const uint32_t* palette) {
    for (int32_t x = 0; x < width; ++x) {
        uint8_t pair = source[x >> 1];
        // The even pixel is the high half: byte 0x3A gives index 3, then 10.
        uint32_t index = (x & 1) ? (pair & 0x0Fu) : (pair >> 4);
        Put(destination, x, palette[index]);
    }
}

void ConvertBmpRow8(const uint8_t* source, uint8_t* destination, int32_t width,
                    const uint32_t* palette) {
    for (int32_t x = 0; x < width; ++x) {
        Put(destination, x, palette[source[x]]);
    }
}

void ConvertBmpRow16(const uint8_t* source, uint8_t* destination, int32_t width,
                     const uint32_t*) {
    for (int32_t x = 0; x < width; ++x) {
        uint32_t v = static_cast<uint32_t>(source[2 * x]) | (static_cast<uint32_t>(source[2 * x + 1]) << 8);
        // For example, 0x7C00 has only the red bits set and gives 0x00FF0000.
        uint32_t red = Widen5((v >> 10) & 31u);
        uint32_t green = Widen5((v >> 5) & 31u);
        uint32_t blue = Widen5(v & 31u);
        uint32_t fourth = (v & 0x8000u) ? 0xFFu : 0u;
        Put(destination, x, blue | (green << 8) | (red << 16) | (fourth << 24));
    }
}

void ConvertBmpRow24(const uint8_t* source, uint8_t* destination, int32_t width,
                     const uint32_t*) {
    if (width <= 0) {
        return;
    }
    // Four-byte loads for all but the last pixel, which might end the buffer.
    int32_t x = 0;
    for (; x < width - 1; ++x) {
        uint32_t word;
        std::memcpy(&word, source + static_cast<intptr_t>(x) * 3, 4);
        // The mask removes the fourth loaded byte, which belongs to the next pixel.
        Put(destination, x, word & 0x00FFFFFFu);
    }
    const uint8_t* last = source + static_cast<intptr_t>(x) * 3;
    Put(destination, x,
        static_cast<uint32_t>(last[0]) | (static_cast<uint32_t>(last[1]) << 8) |
            (static_cast<uint32_t>(last[2]) << 16));
}

void ConvertBmpRow32(const uint8_t* source, uint8_t* destination, int32_t width,
                     const uint32_t*) {
    // A negative width would turn into a huge size_t.
    if (width > 0) {
        std::memcpy(destination, source, static_cast<size_t>(width) * 4);
    }
}

CBmpRowConverter BmpRowConverterFor(int32_t bitCount) {
    switch (bitCount) {
        case 1: return ConvertBmpRow1;
        case 4: return ConvertBmpRow4;
        case 8: return ConvertBmpRow8;
        case 16: return ConvertBmpRow16;
        case 24: return ConvertBmpRow24;
        case 32: return ConvertBmpRow32;
        default: return nullptr;
    }
}
