#include "imaging/turn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "pixels.h"

namespace {

// A 3 x 2 picture stored as
//   a b c
//   d e f
// and what each orientation shows upright, row by row.
struct TurnCase {
    int32_t orientation;
    int32_t width;
    const char* upright;
};

const TurnCase kCases[] = {
    {1, 3, "abcdef"}, {2, 3, "cbafed"}, {3, 3, "fedcba"}, {4, 3, "defabc"},
    {5, 2, "adbecf"}, {6, 2, "daebfc"}, {7, 2, "fcebda"}, {8, 2, "cfbead"},
    {0, 3, "abcdef"}, {9, 3, "abcdef"},  // not an orientation: upright as stored
};

TEST(TurnTest, EachOrientationShowsThePictureAsEXIFDescribesIt) {
    const std::string stored = "abcdef";
    for (const TurnCase& c : kCases) {
        for (int32_t pixel : {1, 3, 4}) {
            // Every byte of a pixel carries its letter; the rows of both
            // sides have a gap after them, which must stay untouched.
            const int32_t fromStride = 3 * pixel + 5;
            std::vector<uint8_t> from(static_cast<size_t>(fromStride) * 2, '.');
            for (int32_t i = 0; i < 6; ++i) {
                for (int32_t b = 0; b < pixel; ++b) from[(i / 3) * fromStride + (i % 3) * pixel + b] = stored[i];
            }
            const int32_t height = 6 / c.width;
            const int32_t toStride = c.width * pixel + 3;
            std::vector<uint8_t> to(static_cast<size_t>(toStride) * height, '.');
            TurnPixels(from.data(), 3, 2, fromStride, pixel, c.orientation, to.data(), toStride);
            std::string shown;
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < c.width; ++x) {
                    for (int32_t b = 1; b < pixel; ++b) {
                        EXPECT_EQ(to[y * toStride + x * pixel + b], to[y * toStride + x * pixel]);
                    }
                    shown += static_cast<char>(to[y * toStride + x * pixel]);
                }
                EXPECT_EQ(to[y * toStride + c.width * pixel], '.') << "past a row";
            }
            EXPECT_EQ(shown, c.upright) << "orientation " << c.orientation << ", " << pixel << " bytes a pixel";
            EXPECT_EQ(OrientationSwapsSides(c.orientation), c.width == 2);
        }
    }
}

// Larger than the copy's tiles, with sides that are no multiple of them:
// turning by an orientation and then by its inverse gives the picture back.
TEST(TurnTest, ATurnAndItsInverseGiveThePictureBack) {
    const int32_t width = 131;
    const int32_t height = 70;
    auto source = imtest::Make(width, height, [](int32_t r, int32_t c) { return static_cast<CImVector>(r * 1000 + c); });
    const int32_t inverse[] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        CImage* upright = nullptr;
        ASSERT_TRUE(TurnUpright(*source, orientation, &upright));
        const bool swap = OrientationSwapsSides(orientation);
        EXPECT_EQ(upright->width, swap ? height : width);
        EXPECT_EQ(upright->height, swap ? width : height);
        CImage* back = nullptr;
        ASSERT_TRUE(TurnUpright(*upright, inverse[orientation], &back));
        bool same = back->width == width && back->height == height;
        for (int32_t r = 0; same && r < height; ++r) {
            for (int32_t c = 0; same && c < width; ++c) same = imtest::Get(*back, r, c) == imtest::Get(*source, r, c);
        }
        EXPECT_TRUE(same) << "orientation " << orientation;
        delete upright;
        delete back;
    }
}

TEST(TurnTest, OnlyTheSourceBoundsAreTurnedAndAnEmptyOneIsRefused) {
    auto source = imtest::Make(4, 3, [](int32_t r, int32_t c) { return static_cast<CImVector>(r * 10 + c); });
    ASSERT_TRUE(source->SetBounds(ImRect{1, 1, 3, 4}));  // rows 1-2, columns 1-3
    CImage* upright = nullptr;
    ASSERT_TRUE(TurnUpright(*source, 6, &upright));
    ASSERT_EQ(upright->width, 2);
    ASSERT_EQ(upright->height, 3);
    EXPECT_EQ(imtest::Get(*upright, 0, 0), 21u);  // the bounds' bottom left, now top left
    EXPECT_EQ(imtest::Get(*upright, 2, 1), 13u);
    delete upright;
    upright = nullptr;
    source->SetBounds(ImRect{1, 1, 1, 1});
    EXPECT_FALSE(TurnUpright(*source, 6, &upright));
    delete upright;
}

}  // namespace
