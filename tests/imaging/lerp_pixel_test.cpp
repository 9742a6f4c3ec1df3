/*
 * Checks the blend of two four-byte pixels, which gives a + floor((b - a) x t / 256) in each byte
 * for a weight t from 0 to 255. Fixed examples come first, then a test for carries between bytes,
 * then a full comparison with the formula in plain integers.
 */
#include <gtest/gtest.h>

#include "imaging/lerp_pixel.h"

namespace {

struct LerpCase {
    uint32_t a, b, t, expected;
};

// Since t stops at 255, b is not reached from below: 0 towards 255 ends at 65025 / 256 = 254.
// Downwards the floor makes up for it: 255 + floor(-65025 / 256) = 255 - 255 = 0.
const LerpCase kLerpCases[] = {
    {200, 100, 128, 150},
    {1, 0, 1, 0},      // rounds toward minus infinity
    {0, 255, 255, 254},
    {10, 20, 128, 15},
    {255, 0, 255, 0},
    {7, 7, 200, 7},
    {0, 255, 0, 0},
};

CImVector Splat(uint32_t byte) {
    return byte * 0x01010101u;
}

TEST(LerpPixelTest, GivenExamplesInEveryByte) {
    for (const LerpCase& k : kLerpCases) {
        EXPECT_EQ(LerpPixel(Splat(k.a), Splat(k.b), k.t), Splat(k.expected))
            << k.a << " " << k.b << " " << k.t;
    }
}

TEST(LerpPixelTest, ChannelsDoNotBleedIntoEachOther) {
    // Bytes blue, green, red, fourth blend independently.
    EXPECT_EQ(LerpPixel(0xFF00FF00u, 0x00FF00FFu, 64), 0xBF3FBF3Fu);
    // The bytes going from 1 to 0 round down to 0 while their neighbours stay at 0, so a borrow
    // that escaped its byte would show.
    EXPECT_EQ(LerpPixel(0x01000100u, 0x00010001u, 1), 0x00000000u);
}

// Needs an arithmetic right shift, which floors negative products. The result stays between a and
// b, so callers can pack it into a byte without a mask.
int Reference(int a, int b, int t) {
    return a + (((b - a) * t) >> 8);
}

TEST(LerpPixelTest, MatchesTheSignedShiftFormulaForEveryByteAndWeight) {
    // Each byte position gets its own pair, so a carry across lanes shows.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const CImVector pa = static_cast<CImVector>(a | b << 8 | a << 16 | (255 - b) << 24);
            const CImVector pb = static_cast<CImVector>(b | a << 8 | (255 - b) << 16 | a << 24);
            for (int t = 0; t < 256; ++t) {
                const CImVector expected = static_cast<CImVector>(
                    Reference(a, b, t) | Reference(b, a, t) << 8 | Reference(a, 255 - b, t) << 16 |
                    Reference(255 - b, a, t) << 24);
                const CImVector got = LerpPixel(pa, pb, static_cast<uint32_t>(t));
                // FAIL returns from the test, so the 256 x 256 x 256 combinations stop at the
                // first mismatch.
                if (got != expected) {
                    FAIL() << a << " " << b << " " << t << ": " << std::hex << got << " != " << expected;
                }
            }
        }
    }
}

}  // namespace
