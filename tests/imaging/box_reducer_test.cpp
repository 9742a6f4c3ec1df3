#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/box_reducer.h"
#include "imaging/column_sums.h"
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
    int rowByRow = 0;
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
            // The same band a row at a time, where the reducer takes rows.
            if (!reducer.TakesRows()) {
                continue;
            }
            ++rowByRow;
            std::fill(row.begin(), row.end(), 0u);
            for (int32_t r = 0; r < reducer.BandRows(); ++r) {
                reducer.AddRow(band.data() + r * stride, r);
            }
            reducer.EmitRow(row.data());
            for (int32_t j = 0; j < k.dc; ++j) {
                ASSERT_EQ(row[j], Get(whole, i, j)) << "row by row at " << i << "," << j;
            }
        }
    }
    EXPECT_GT(rowByRow, 0);
}

// A black row (null) counts as zeros, first or not.
TEST(BoxReducerTest, NullRowsAreBlack) {
    CBoxReducer reducer;
    reducer.Begin(8, 6, 4, 3);
    ASSERT_TRUE(reducer.TakesRows());
    ASSERT_EQ(reducer.BandRows(), 2);
    const std::vector<CImVector> white(8, 0xFFFFFFFFu);
    std::vector<CImVector> row(4, 0x12345678u);
    reducer.AddRow(reinterpret_cast<const uint8_t*>(white.data()), 0);
    reducer.AddRow(nullptr, 1);
    reducer.EmitRow(row.data());
    EXPECT_EQ(row[0], 0x7F7F7F7Fu);  // half of each block white
    reducer.AddRow(nullptr, 0);
    reducer.AddRow(nullptr, 1);
    reducer.EmitRow(row.data());
    EXPECT_EQ(row[3], 0u);
}

// The machine's column-sum kernels agree with the plain ones for every width
// around their step sizes, and write nothing past the columns they are given.
TEST(ColumnSumsTest, FastKernelsMatchThePlainOnes) {
    uint32_t state = 99;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    constexpr int32_t kRows = 3;
    constexpr uint64_t kGuard = 0xDEADBEEFCAFEF00Dull;
    for (int32_t width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        const intptr_t stride = static_cast<intptr_t>(width) * 4 + 8;
        std::vector<uint8_t> pixels(static_cast<size_t>(stride) * kRows);
        for (uint8_t& b : pixels) b = next();
        std::vector<uint64_t> fast(static_cast<size_t>(width) + 1, kGuard);
        std::vector<uint64_t> plain(static_cast<size_t>(width) + 1, kGuard);
        SumColumnsDown(pixels.data(), stride, kRows, width, fast.data());
        SumColumnsDownPlain(pixels.data(), stride, kRows, width, plain.data());
        ASSERT_EQ(fast, plain);
        for (bool first : {true, false}) {
            AddColumnRow(pixels.data() + stride, width, first, fast.data());
            AddColumnRowPlain(pixels.data() + stride, width, first, plain.data());
            ASSERT_EQ(fast, plain);
        }
        ASSERT_EQ(fast.back(), kGuard);
        for (int32_t block = 1; block <= std::min(width, 3); ++block) {
            const int32_t count = width - block + 1;
            const uint64_t step = 1u << 16;
            const uint32_t scale = 16843009u / static_cast<uint32_t>(block * 2 * kRows);
            std::vector<CImVector> a(static_cast<size_t>(count) + 1, 0xA5A5A5A5u);
            std::vector<CImVector> b = a;
            AverageColumnBlocks(fast.data(), count, block, step, scale, a.data());
            AverageColumnBlocksPlain(plain.data(), count, block, step, scale, b.data());
            ASSERT_EQ(a, b) << "blocks of " << block;
            ASSERT_EQ(a.back(), 0xA5A5A5A5u);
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
