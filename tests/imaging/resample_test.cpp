/*
 * Checks image resampling: mode 0 takes the nearest pixel, mode 1 smooths, and other modes only
 * copy between equal sizes. Smoothing averages whole blocks when both sides shrink to half or
 * less, and otherwise mostly blends four neighbours. The first tests trace small cases by hand;
 * later ones sweep many sizes and compare each pixel with slow, plain versions of the same
 * arithmetic. Sources often store their row and column in the pixel, so a result tells where it
 * was read. Both images take part through their bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/image.h"
#include "imaging/resample.h"
#include "imaging/resample_bilinear.h"
#include "pixels.h"

namespace {

using imtest::Get;
using imtest::Index;

// Repeats a byte in all four channels. The argument must not exceed 255, or it would carry into
// the next byte.
CImVector Splat(uint32_t byte) {
    return byte * 0x01010101u;
}

// Destination pixel (i, j) reads source (2i, 2j), with no offset to the middle of the block.
TEST(ResampleTest, FourToTwoNearestTakesTheTopLeftOfEachBlock) {
    auto source = imtest::Make(4, 4, Index);
    CImage destination(CImCreation(2, 2));
    ASSERT_TRUE(destination.Resample(*source, 0));
    EXPECT_EQ(Get(destination, 0, 0), Index(0, 0));
    EXPECT_EQ(Get(destination, 0, 1), Index(0, 2));
    EXPECT_EQ(Get(destination, 1, 0), Index(2, 0));
    EXPECT_EQ(Get(destination, 1, 1), Index(2, 2));
}

TEST(ResampleTest, FourToTwoSmoothingAveragesEachBlock) {
    // Blocks: all 255; all 1; 0, 0, 1, 1 (scale 4210752 floors it to 0);
    // 10, 20, 30, 40 with a different value per byte.
    const CImVector block[2][2][4] = {
        {{Splat(255), Splat(255), Splat(255), Splat(255)}, {Splat(1), Splat(1), Splat(1), Splat(1)}},
        {{0, 0, Splat(1), Splat(1)}, {0x0A141E28u, 0x141E2832u, 0x1E28323Cu, 0x28323C46u}},
    };
    auto source = imtest::Make(4, 4, [&](int32_t r, int32_t c) {
        // r / 2 and c / 2 choose the block; the remainders choose one of its four pixels, row by
        // row.
        return block[r / 2][c / 2][(r % 2) * 2 + c % 2];
    });
    CImage destination(CImCreation(2, 2));
    ASSERT_TRUE(destination.Resample(*source, 1));
    EXPECT_EQ(Get(destination, 0, 0), Splat(255));
    EXPECT_EQ(Get(destination, 0, 1), Splat(1));
    EXPECT_EQ(Get(destination, 1, 0), 0u);
    // Sums 100, 140, 180, 220 per byte -> 25, 35, 45, 55.
    EXPECT_EQ(Get(destination, 1, 1), 0x19232D37u);
}

TEST(ResampleTest, TwoToThreeSmoothingStepsByHalfAPixel) {
    // Step 32767: columns sample x = 0 with weights 0, 127 and 255.
    auto source = imtest::Make(2, 2, [](int32_t r, int32_t c) { return r == 0 && c == 1 ? Splat(255) : 0u; });
    CImage destination(CImCreation(3, 3));
    ASSERT_TRUE(destination.Resample(*source, 1));
    EXPECT_EQ(Get(destination, 0, 0), 0u);
    // Weight 127 gives floor(255 x 127 / 256) = 126, and weight 255 gives 254, so the far pixel's
    // full value is not reached.
    EXPECT_EQ(Get(destination, 0, 1), Splat(126));
    EXPECT_EQ(Get(destination, 0, 2), Splat(254));
    // Row 2 samples y = 0 with weight 255: 254 + floor(-254 x 255 / 256) = 0.
    EXPECT_EQ(Get(destination, 2, 2), 0u);
    // The lower row is 0, so 254 + floor(-254 x 127 / 256) = 254 - 127 = 127.
    EXPECT_EQ(Get(destination, 1, 2), Splat(127));
}

TEST(ResampleTest, ThreeToSevenNearestRepeatsColumnsTwoTwoThree) {
    auto source = imtest::Make(3, 7, Index);
    CImage destination(CImCreation(7, 7));
    ASSERT_TRUE(destination.Resample(*source, 0));
    // From min(2, floor((3j + 2) / 7)): column 3 gives 11 / 7 = 1 and column 4 gives 14 / 7 = 2,
    // so the spare repeat falls at the end.
    const int32_t columns[7] = {0, 0, 1, 1, 2, 2, 2};
    for (int32_t r = 0; r < 7; ++r) {
        for (int32_t c = 0; c < 7; ++c) {
            EXPECT_EQ(Get(destination, r, c), Index(r, columns[c])) << r << "," << c;
        }
    }
}

TEST(ResampleTest, TenToTwoByFiveSmoothingAveragesFiveByTwoBlocks) {
    // Blue from the column, green from the row, so each average names its block.
    auto source = imtest::Make(10, 10, [](int32_t r, int32_t c) {
        return static_cast<CImVector>(r * 20) << 8 | static_cast<CImVector>(c * 20);
    });
    CImage destination(CImCreation(2, 5));
    ASSERT_TRUE(destination.Resample(*source, 1));
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 2; ++j) {
            const uint32_t left = 5 * j;   // 0, 5
            const uint32_t top = 2 * i;    // 0, 2, 4, 6, 8
            // The mean of five neighbouring columns is the middle one. Block (1, 1) starts at
            // column 5 and row 2, so blue is 7 x 20 = 140 and green is the mean of 40 and 60, 50.
            const uint32_t blue = (left + 2) * 20;
            const uint32_t green = top * 20 + 10;
            EXPECT_EQ(Get(destination, i, j), green << 8 | blue) << i << "," << j;
        }
    }
}

TEST(ResampleTest, EnlargingOntoTwoColumnsTakesNearestGrow) {
    // Bilinear would blend the rows; nearest grow maps rows 0,0,0,0,1.
    auto source = imtest::Make(2, 2, Index);
    CImage destination(CImCreation(2, 5));
    ASSERT_TRUE(destination.Resample(*source, 1));
    // Rows follow (2 - 1) x i / (5 - 1) in whole numbers, so only i = 4 reaches source row 1.
    const int32_t rows[5] = {0, 0, 0, 0, 1};
    for (int32_t r = 0; r < 5; ++r) {
        EXPECT_EQ(Get(destination, r, 0), Index(rows[r], 0));
        EXPECT_EQ(Get(destination, r, 1), Index(rows[r], 1));
    }
}

// A failed call must leave the destination as it was. With equal sizes no scaling is needed, so
// the mode does not matter.
TEST(ResampleTest, OtherModesFailOnDifferentSizesAndCopyOnEqualOnes) {
    for (int32_t mode : {2, 7, -1}) {
        auto source = imtest::Make(4, 4, Index);
        auto destination = imtest::Solid(3, 3, 0xDEADBEEFu);
        EXPECT_FALSE(destination->Resample(*source, mode)) << mode;
        EXPECT_TRUE(imtest::AllEqual(*destination, destination->Extent(), 0xDEADBEEFu));

        auto same = imtest::Solid(4, 4, 0);
        EXPECT_TRUE(same->Resample(*source, mode)) << mode;
        EXPECT_EQ(std::memcmp(same->data, source->data, source->size), 0);
    }
}

TEST(ResampleTest, MapsBoundsOntoBoundsAndLeavesTheRestAlone) {
    auto source = imtest::Make(6, 6, Index);
    source->SetBounds(ImRect{2, 2, 4, 4});
    auto destination = imtest::Solid(8, 8, 0xDEADBEEFu);
    destination->SetBounds(ImRect{1, 3, 5, 7});
    ASSERT_TRUE(destination->Resample(*source, 0));  // 2x2 -> 4x4: exact double
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t c = 0; c < 8; ++c) {
            const bool inside = r >= 1 && r < 5 && c >= 3 && c < 7;
            // Two destination pixels share one source pixel in each direction, counted from the
            // corners of both bounds: (4, 6) reads row 2 + 3 / 2 = 3, column 3.
            const CImVector expected = inside ? Index(2 + (r - 1) / 2, 2 + (c - 3) / 2) : 0xDEADBEEFu;
            EXPECT_EQ(Get(*destination, r, c), expected) << r << "," << c;
        }
    }
}

// Empty bounds on either side mean there is nothing to do, which is success. An image without
// storage still has non-empty bounds, so it must fail.
TEST(ResampleTest, EmptyBoundsSucceedWithoutWritingAndMissingStorageFails) {
    auto source = imtest::Make(4, 4, Index);
    auto destination = imtest::Solid(3, 3, 0xDEADBEEFu);
    destination->SetBounds(ImRect{1, 1, 1, 3});
    EXPECT_TRUE(destination->Resample(*source, 1));
    destination->SetBounds(destination->Extent());
    source->SetBounds(ImRect{0, 0, 0, 0});
    EXPECT_TRUE(destination->Resample(*source, 1));
    EXPECT_TRUE(imtest::AllEqual(*destination, destination->Extent(), 0xDEADBEEFu));

    CImage missing(CImCreation(64000, 64000));
    for (int32_t mode : {0, 1}) {
        EXPECT_FALSE(destination->Resample(missing, mode));
        EXPECT_FALSE(missing.Resample(*destination, mode));
    }
    EXPECT_TRUE(imtest::AllEqual(*destination, destination->Extent(), 0xDEADBEEFu));
}

// Nearest pixel by its closed forms: reducing takes floor(i x SR / DR) and
// floor(j x SC / DC); enlarging takes (SR - 1) x i / (DR - 1) and
// min(SC - 1, floor((j x SC + SC - 1) / DC)); exact 1:2 and 1:4 take i / k.
TEST(ResampleTest, NearestModeMatchesItsClosedFormsOverManySizes) {
    for (int32_t sc = 1; sc <= 9; ++sc) {
        for (int32_t sr = 1; sr <= 9; ++sr) {
            auto source = imtest::Make(sc, sr, Index);
            // Visits 1 to 9 and then 14 and 19, which covers shrinking, equal and growing sizes
            // with few runs.
            for (int32_t dc = 1; dc <= 19; dc += (dc < 9 ? 1 : 5)) {
                for (int32_t dr = 1; dr <= 19; dr += (dr < 9 ? 1 : 5)) {
                    CImage destination(CImCreation(dc, dr));
                    ASSERT_TRUE(destination.Resample(*source, 0));
                    // One shrinking side is enough to select the reducing formula for both axes,
                    // even if the other side grows.
                    const bool reducing = dc < sc || dr < sr;
                    for (int32_t i = 0; i < dr; ++i) {
                        for (int32_t j = 0; j < dc; ++j) {
                            int32_t y = 0;
                            int32_t x = 0;
                            if (reducing) {
                                y = i * sr / dr;
                                x = j * sc / dc;
                            } else if (dc == 2 * sc && dr == 2 * sr) {
                                y = i / 2;
                                x = j / 2;
                            } else if (dc == 4 * sc && dr == 4 * sr) {
                                y = i / 4;
                                x = j / 4;
                            } else {
                                // A destination of one row would divide by zero. When not
                                // reducing, its source has one row too, so row 0 is the only
                                // choice.
                                y = dr == 1 ? 0 : (sr - 1) * i / (dr - 1);
                                x = std::min(sc - 1, (j * sc + sc - 1) / dc);
                            }
                            ASSERT_EQ(Get(destination, i, j), Index(y, x))
                                << sc << "x" << sr << " -> " << dc << "x" << dr << " at " << i << "," << j;
                        }
                    }
                }
            }
        }
    }
}

// The weights must add up to a whole in every path, or flat areas would change shade. The four
// bytes of the colour differ, so mixed-up channels would show too.
TEST(ResampleTest, AConstantImageStaysConstantUnderEverySizeAndMode) {
    const int32_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 12, 16, 33};
    const CImVector colour = 0x7F01FE80u;
    for (int32_t sc : sizes) {
        for (int32_t sr : sizes) {
            auto source = imtest::Solid(sc, sr, colour);
            for (int32_t dc : sizes) {
                for (int32_t dr : sizes) {
                    for (int32_t mode : {0, 1}) {
                        CImage destination(CImCreation(dc, dr));
                        ASSERT_TRUE(destination.Resample(*source, mode));
                        ASSERT_TRUE(imtest::AllEqual(destination, destination.Extent(), colour))
                            << sc << "x" << sr << " -> " << dc << "x" << dr << " mode " << mode;
                    }
                }
            }
        }
    }
}

TEST(ResampleTest, SmoothingStaysWithinTheSourceRange) {
    // A ramp between 40 and 200 in every byte: no result may leave that range.
    auto source = imtest::Make(9, 7, [](int32_t r, int32_t c) { return Splat(40 + (r * 9 + c) * 160 / 62); });
    // Width first, then height. 3 x 3, 4 x 2 and 2 x 2 average blocks, 20 x 15 interpolates, and 5
    // x 30 shrinks one side while growing the other.
    const std::pair<int32_t, int32_t> sizes[] = {{3, 3}, {4, 2}, {20, 15}, {5, 30}, {2, 2}};
    for (auto [dc, dr] : sizes) {
        CImage destination(CImCreation(dc, dr));
        ASSERT_TRUE(destination.Resample(*source, 1));
        for (int32_t i = 0; i < dr; ++i) {
            for (int32_t j = 0; j < dc; ++j) {
                const CImVector p = Get(destination, i, j);
                for (int b = 0; b < 4; ++b) {
                    const uint32_t v = (p >> (8 * b)) & 255u;
                    ASSERT_GE(v, 40u);
                    ASSERT_LE(v, 200u);
                }
            }
        }
    }
}

// A source one pixel wide (or high) has no neighbour to blend with on that
// side: it is interpolated along its long side only, and every read stays in
// the one-column block (the sanitizer build catches a stray one).
TEST(ResampleTest, OnePixelWideOrHighSourcesScaleAlongTheirLongSide) {
    auto column = imtest::Make(1, 4, [](int32_t r, int32_t) { return Splat(r * 60); });
    CImage tall(CImCreation(5, 7));
    ASSERT_TRUE(tall.Resample(*column, 1));
    for (int32_t i = 0; i < 7; ++i) {
        for (int32_t j = 1; j < 5; ++j) {
            EXPECT_EQ(Get(tall, i, j), Get(tall, i, 0));
        }
    }
    EXPECT_EQ(Get(tall, 0, 0), Splat(0));
    // Row 6 samples y = 2 with weight 255: 120 + floor(60 x 255 / 256).
    EXPECT_EQ(Get(tall, 6, 0), Splat(179));
    // Rows further down must not get darker, because the source only gets brighter.
    for (int32_t i = 1; i < 7; ++i) {
        EXPECT_GE(Get(tall, i, 0) & 255u, Get(tall, i - 1, 0) & 255u);
    }

    auto row = imtest::Make(4, 1, [](int32_t, int32_t c) { return Splat(c * 60); });
    CImage wide(CImCreation(7, 5));
    ASSERT_TRUE(wide.Resample(*row, 1));
    for (int32_t i = 1; i < 5; ++i) {
        for (int32_t j = 0; j < 7; ++j) {
            EXPECT_EQ(Get(wide, i, j), Get(wide, 0, j));
        }
    }
    EXPECT_EQ(Get(wide, 0, 6), Splat(179));

    // Reducing the long side of a one-wide source reaches the same routine.
    auto thin = imtest::Make(1, 100, [](int32_t r, int32_t) { return Splat(r); });
    CImage shrunk(CImCreation(3, 10));
    ASSERT_TRUE(shrunk.Resample(*thin, 1));
    // Shrinking by ten would suit a block average, but 1 / 3 leaves a block width of 0, so
    // interpolation is used and row 0 shows the first source row unmixed.
    EXPECT_EQ(Get(shrunk, 0, 2), Splat(0));

    // With one pixel there is no neighbour on either axis, so it fills the destination unchanged.
    auto dot = imtest::Solid(1, 1, 0x01020304u);
    CImage spread(CImCreation(9, 9));
    ASSERT_TRUE(spread.Resample(*dot, 1));
    EXPECT_TRUE(imtest::AllEqual(spread, spread.Extent(), 0x01020304u));
}

// The plain per-pixel definition, for checking the row-cached, vectorised
// routine against: steps floor((S x 65536 - 65537) / (D - 1)), blend across
// the upper and lower rows, then down.
CImVector PlainBilinear(const CImage& s, int32_t dc, int32_t dr, int32_t i, int32_t j) {
    // Subtracting 65537 keeps the last position just below S - 1, so x + 1 stays inside. For 7 to
    // 23 columns the step is 393215 / 22 = 17873, and column 22 lands on 393206, which is x = 5
    // with weight 255.
    const uint32_t stepX = static_cast<uint32_t>((s.width * 65536u - 65537u) / (dc - 1));
    const uint32_t stepY = static_cast<uint32_t>((s.height * 65536u - 65537u) / (dr - 1));
    const uint32_t xAcc = j * stepX;
    const uint32_t yAcc = i * stepY;
    const int32_t x = xAcc >> 16;
    const int32_t y = yAcc >> 16;
    // The upper 16 bits of the position pick the pixel and the next 8 are the weight; the lowest 8
    // are dropped.
    const CImVector upper = LerpPixel(Get(s, y, x), Get(s, y, x + 1), (xAcc >> 8) & 255u);
    const CImVector lower = LerpPixel(Get(s, y + 1, x), Get(s, y + 1, x + 1), (xAcc >> 8) & 255u);
    return LerpPixel(upper, lower, (yAcc >> 8) & 255u);
}

TEST(ResampleTest, SmoothingMatchesThePlainBilinearDefinition) {
    // A fixed seed gives the same pixels on each run, so a reported mismatch can be reproduced.
    uint32_t state = 12345;
    auto noise = [&state](int32_t, int32_t) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly; folding higher bits in gives the low
        // byte varied values too.
        return state ^ (state >> 13);
    };
    struct Case {
        int32_t sc, sr, dc, dr;
    };
    // Enlargements with row tails of every length, and reductions that fall
    // to bilinear because one quotient is 1 (rows then skip source lines).
    const Case cases[] = {{7, 5, 23, 17}, {13, 11, 37, 29}, {2, 2, 5, 6}, {3, 3, 4, 4},
                          {50, 9, 20, 8}, {9, 40, 8, 21}, {64, 48, 640, 480}};
    for (const Case& k : cases) {
        auto source = imtest::Make(k.sc, k.sr, noise);
        CImage destination(CImCreation(k.dc, k.dr));
        ASSERT_TRUE(destination.Resample(*source, 1));
        for (int32_t i = 0; i < k.dr; ++i) {
            for (int32_t j = 0; j < k.dc; ++j) {
                ASSERT_EQ(Get(destination, i, j), PlainBilinear(*source, k.dc, k.dr, i, j))
                    << k.sc << "x" << k.sr << " -> " << k.dc << "x" << k.dr << " at " << i << "," << j;
            }
        }
    }
}

// The plain block average: the fy x fx block at ((i x stepY) >> 16,
// (j x stepX) >> 16), each byte's sum times floor(16843009 / (fx x fy)) >> 24.
CImVector PlainBox(const CImage& s, int32_t dc, int32_t dr, int32_t i, int32_t j) {
    const uint32_t fx = s.width / dc;
    const uint32_t fy = s.height / dr;
    // Spreads the block starts so that the last block ends on the source edge. For 37 to 5 columns
    // the block is 7 wide and the step 30 / 4 = 7.5, giving starts 0, 7, 15, 22 and 30; column 14
    // falls between two blocks and is not read.
    const uint32_t stepX = (s.width - fx) * 65536u / (dc - 1);
    const uint32_t stepY = (s.height - fy) * 65536u / (dr - 1);
    // The scale is rounded down, so a sum of n bytes times it is at most 255 x 16843009 =
    // 4294967295, which just fits 32 bits.
    const uint32_t scale = 16843009u / (fx * fy);
    const int32_t top = (i * stepY) >> 16;
    const int32_t left = (j * stepX) >> 16;
    CImVector out = 0;
    for (int b = 0; b < 4; ++b) {
        uint32_t sum = 0;
        for (uint32_t y = 0; y < fy; ++y) {
            for (uint32_t x = 0; x < fx; ++x) {
                sum += (Get(s, top + y, left + x) >> (8 * b)) & 255u;
            }
        }
        // The top byte of the product is the average, so the shift both divides and removes the
        // fraction.
        out |= ((sum * scale) >> 24) << (8 * b);
    }
    return out;
}

// Random pixels make a block that is shifted by one column or row give a different sum, which a
// flat or gently sloped picture might hide.
TEST(ResampleTest, BoxReductionMatchesThePlainBlockAverage) {
    uint32_t state = 777;
    auto noise = [&state](int32_t, int32_t) {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    struct Case {
        int32_t sc, sr, dc, dr;
    };
    // Source widths with every remainder of four, blocks from 2 x 2 to 16 x 16
    // and one of 300 pixels, which sums past the 16-bit lanes.
    const Case cases[] = {{37, 23, 5, 4},  {100, 60, 7, 9}, {19, 19, 2, 2}, {64, 48, 16, 12},
                          {38, 30, 4, 15}, {39, 7, 13, 3},  {40, 40, 3, 2}, {600, 10, 2, 2}};
    for (const Case& k : cases) {
        auto source = imtest::Make(k.sc, k.sr, noise);
        CImage destination(CImCreation(k.dc, k.dr));
        ASSERT_TRUE(destination.Resample(*source, 1));
        for (int32_t i = 0; i < k.dr; ++i) {
            for (int32_t j = 0; j < k.dc; ++j) {
                ASSERT_EQ(Get(destination, i, j), PlainBox(*source, k.dc, k.dr, i, j))
                    << k.sc << "x" << k.sr << " -> " << k.dc << "x" << k.dr << " at " << i << "," << j;
            }
        }
    }
}

TEST(BilinearScaleTest, ReadsRowsAtTheGivenStrideOnly) {
    // A 3 x 3 buffer whose rows are 5 pixels apart; the padding must not show.
    std::vector<CImVector> buffer(5 * 3, 0xFFFFFFFFu);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            buffer[r * 5 + c] = 0x11223344u;
        }
    }
    CImage destination(CImCreation(8, 6));
    CImNavigator nav(&destination);
    // The stride is in bytes, 5 x 4 = 20, while the size is in pixels. Padding that took part in a
    // blend would brighten the result away from the flat colour.
    ASSERT_TRUE(BilinearScale(reinterpret_cast<const uint8_t*>(buffer.data()), 5 * 4, 3, 3, nav));
    EXPECT_TRUE(imtest::AllEqual(destination, destination.Extent(), 0x11223344u));
}

// A null source, an empty source on either axis and a navigator without an image are each refused
// by the return value.
TEST(BilinearScaleTest, RefusesNothingToReadOrNowhereToWrite) {
    CImVector pixel = 0;
    CImage destination(CImCreation(4, 4));
    CImNavigator nav(&destination);
    EXPECT_FALSE(BilinearScale(nullptr, 4, 1, 1, nav));
    EXPECT_FALSE(BilinearScale(reinterpret_cast<const uint8_t*>(&pixel), 4, 0, 1, nav));
    EXPECT_FALSE(BilinearScale(reinterpret_cast<const uint8_t*>(&pixel), 4, 1, 0, nav));
    CImNavigator none(nullptr);
    EXPECT_FALSE(BilinearScale(reinterpret_cast<const uint8_t*>(&pixel), 4, 1, 1, none));
}

// Rectangles past 65536 pixels would wrap 32-bit 16.16 positions; the last
// destination column must still sample the source's far end.
TEST(ResampleTest, WideSourcesKeepTheirPositionsPast16Bits) {
    // Dividing by 300 keeps the values within the lowest byte: the last column, 69999, holds 233.
    auto wide = imtest::Make(70000, 2, [](int32_t, int32_t c) { return static_cast<CImVector>(c / 300); });
    CImage bilinear(CImCreation(3, 3));
    ASSERT_TRUE(bilinear.Resample(*wide, 1));  // fy = 0: bilinear reduction
    EXPECT_EQ(Get(bilinear, 0, 0), 0u);
    // The last sample lies just short of column 69999, between two columns that both hold 233. A
    // wrapped position would land much further left and give a smaller value.
    EXPECT_EQ(Get(bilinear, 0, 2), 233u);

    auto wider = imtest::Make(140000, 4, [](int32_t, int32_t c) { return static_cast<CImVector>(c / 1000); });
    CImage box(CImCreation(4, 2));
    ASSERT_TRUE(box.Resample(*wider, 1));  // fx 35000, fy 2: blocks of 70000 pixels
    // Columns 0 to 34999 hold 0 to 34, each equally often, so the mean is 17. The last block holds
    // 105 to 139, with a mean of 122.
    EXPECT_EQ(Get(box, 0, 0), 17u);
    EXPECT_EQ(Get(box, 1, 3), 122u);

    CImage nearest(CImCreation(2, 1));
    ASSERT_TRUE(nearest.Resample(*wider, 0));
    // Column 1 of 2 reads source column 140000 / 2 = 70000, which holds 70 and already lies beyond
    // 65536.
    EXPECT_EQ(Get(nearest, 0, 1), 70u);
}

}  // namespace
