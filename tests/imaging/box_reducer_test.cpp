#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/box_reducer.h"
#include "imaging/image.h"
#include "pixels.h"

namespace {

using imtest::Get;

// Each band copied on its own into a buffer of just its rows (at a stride
// of its own), as a reader delivers it, gives the whole-picture result.
TEST(BoxReducerTest, BandsHandedOverOneByOneGiveTheWholePictureResult) {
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
                ASSERT_EQ(row[j], Get(whole, i, j)) << "at " << i << "," << j;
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
