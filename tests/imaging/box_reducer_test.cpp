#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/box_reducer.h"
#include "imaging/image.h"
#include "pixels.h"

namespace {

using imtest::Get;

// The box average of destination pixel (i, j) the plain way: the block of
// sc / dc x sr / dr source pixels at 16.16 steps of (sc - fx) / (dc - 1) and
// (sr - fy) / (dr - 1), each byte summed and divided with the reciprocal
// 0x01010101 / n (the plain quotient for blocks too large for it).
CImVector BlockAverage(const CImage& source, int32_t dc, int32_t dr, int32_t i, int32_t j) {
    const int32_t fx = source.width / dc;
    const int32_t fy = source.height / dr;
    const uint64_t stepX = (static_cast<uint64_t>(source.width - fx) << 16) / static_cast<uint64_t>(dc - 1);
    const uint64_t stepY = (static_cast<uint64_t>(source.height - fy) << 16) / static_cast<uint64_t>(dr - 1);
    const int32_t top = static_cast<int32_t>((static_cast<uint64_t>(i) * stepY) >> 16);
    const int32_t left = static_cast<int32_t>((static_cast<uint64_t>(j) * stepX) >> 16);
    const uint64_t count = static_cast<uint64_t>(fx) * static_cast<uint64_t>(fy);
    CImVector out = 0;
    for (int b = 0; b < 4; ++b) {
        uint64_t sum = 0;
        for (int32_t y = top; y < top + fy; ++y) {
            for (int32_t x = left; x < left + fx; ++x) {
                sum += (Get(source, y, x) >> (8 * b)) & 0xFFu;
            }
        }
        const uint64_t value = count <= 0x01010101u ? (sum * (0x01010101u / count)) >> 24 : sum / count;
        // Within one of the true average.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(sum) / static_cast<double>(count), 1.0);
        out |= static_cast<CImVector>(value) << (8 * b);
    }
    return out;
}

// Each band copied on its own into a buffer of just its rows (at a stride
// of its own), as a reader delivers it, gives the plain block average, as
// does the whole-picture routine.
TEST(BoxReducerTest, BandsHandedOverOneByOneGiveTheBlockAverages) {
    uint32_t state = 4242;
    auto noise = [&state](int32_t, int32_t) {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    struct Case {
        int32_t sc, sr, dc, dr;
    };
    // 16-bit lanes, blocks past 257 pixels, odd ratios, two-pixel sides.
    const Case cases[] = {{37, 23, 5, 4}, {101, 61, 7, 9},  {64, 48, 16, 12}, {600, 40, 2, 2},
                          {45, 45, 2, 22}, {300, 200, 13, 9}, {9, 1000, 4, 3}};
    CBoxReducer reducer;  // one reducer for every case: its storage is reused
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.sc << "x" << k.sr << " -> " << k.dc << "x" << k.dr);
        ASSERT_TRUE(CBoxReducer::Averages(k.sc, k.sr, k.dc, k.dr));
        auto source = imtest::Make(k.sc, k.sr, noise);
        CImage whole(CImCreation(k.dc, k.dr));
        ASSERT_TRUE(whole.Resample(*source, 1));

        reducer.Begin(k.sc, k.sr, k.dc, k.dr);
        const intptr_t stride = static_cast<intptr_t>(k.sc) * 4 + 12;
        std::vector<uint8_t> band(static_cast<size_t>(stride) * reducer.BandRows(), 0xEE);
        std::vector<CImVector> row(static_cast<size_t>(k.dc));
        int32_t lastTop = -1;
        for (int32_t i = 0; i < k.dr; ++i) {
            const int32_t top = reducer.BandTop(i);
            ASSERT_GT(top, lastTop);  // bands come top to bottom
            ASSERT_LE(top + reducer.BandRows(), k.sr);
            lastTop = top;
            for (int32_t r = 0; r < reducer.BandRows(); ++r) {
                std::memcpy(band.data() + r * stride, source->data + (top + r) * source->rowBytes,
                            static_cast<size_t>(k.sc) * 4);
            }
            reducer.ReduceRow(band.data(), stride, row.data());
            for (int32_t j = 0; j < k.dc; ++j) {
                ASSERT_EQ(row[j], BlockAverage(*source, k.dc, k.dr, i, j)) << "at " << i << "," << j;
                ASSERT_EQ(Get(whole, i, j), row[j]) << "at " << i << "," << j;
            }
        }
    }
}

TEST(BoxReducerTest, AveragesOnlyWhereTheBoxRoutineDoes) {
    EXPECT_TRUE(CBoxReducer::Averages(6000, 4000, 1920, 1080));
    EXPECT_FALSE(CBoxReducer::Averages(2000, 1500, 1920, 1080));  // under 2:1 is bilinear
    EXPECT_FALSE(CBoxReducer::Averages(6000, 1500, 1920, 1080));
    EXPECT_FALSE(CBoxReducer::Averages(100, 100, 1, 50));         // one column: nearest
    EXPECT_FALSE(CBoxReducer::Averages(100, 100, 50, 1));
    EXPECT_FALSE(CBoxReducer::Averages(0, 100, 5, 5));
    EXPECT_TRUE(CBoxReducer::Averages(4, 4, 2, 2));
}

}  // namespace
