#include "readers/jpeg_row_converters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The machine's converter must agree with the plain one for every width
// around its step sizes, keep each fourth byte and write nothing past the row.
TEST(JpegRowConverters, FastPathMatchesThePlainOne) {
    const CJpegRowConverter fast = JpegGrayRowConverter();
    ASSERT_NE(fast, nullptr);
    for (int32_t width = 1; width <= 70; ++width) {
        // Exactly the scanline's bytes, so that a read past it shows under ASan.
        std::vector<uint8_t> source(static_cast<size_t>(width));
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 29 + width);
        std::vector<uint8_t> expected(static_cast<size_t>(width) * 4 + 8);
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<uint8_t>(0xC0 + i);
        std::vector<uint8_t> actual = expected;
        ConvertJpegGrayRowPlain(source.data(), expected.data(), width);
        fast(source.data(), actual.data(), width);
        ASSERT_EQ(actual, expected) << "width " << width;
        for (int32_t x = 0; x < width; ++x) {
            ASSERT_EQ(actual[4 * x + 3], static_cast<uint8_t>(0xC0 + 4 * x + 3));
            ASSERT_EQ(actual[4 * x], source[x]);
            ASSERT_EQ(actual[4 * x + 2], source[x]);
        }
    }
}

}  // namespace
