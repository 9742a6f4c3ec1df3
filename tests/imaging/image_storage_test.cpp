/*
 * Checks when an image gets its pixel block, how large that block is, and how a navigator turns a
 * rectangle of the image into a pointer and row and column counts. A creation record carries the
 * geometry, the image works out its byte count from it, and a navigator is usable only when the
 * storage exists and the rectangle lies inside the extent or is empty.
 */
#include <gtest/gtest.h>

#include "imaging/image.h"
#include "imaging/navigator.h"

namespace {

struct StorageCase {
    const char* what;
    // A rowBytes of 0 asks for rows without padding, 4 x width bytes each.
    int32_t width, height, rowBytes;
};

// Geometry whose byte count cannot be had is an allocation failure: no
// storage at all, never a block cut short.
const StorageCase kRefused[] = {
    {"64000 x 64000 x 4 needs more than 32 bits", 64000, 64000, 0},
    {"a row distance shorter than a row", 10, 2, 39},
    {"negative width", -1, 5, 0},
    {"negative height", 5, -1, 0},
    {"negative row distance", 5, 5, -20},
    {"just past 32 bits", 65536, 16384, 0},
};

// The last row is the exact edge: 65536 x 16384 x 4 is 2^32, one more than an unsigned 32-bit
// count can hold. A row of 39 bytes fails because ten pixels need 40.
TEST(ImageStorageTest, UnrepresentableSizesGiveInvalidStorage) {
    for (const StorageCase& k : kRefused) {
        CImage image(CSgCreationT<CImVector>(k.width, k.height, k.rowBytes));
        EXPECT_FALSE(image.valid) << k.what;
        EXPECT_EQ(image.data, nullptr) << k.what;
        EXPECT_EQ(image.size, 0u) << k.what;
        CImNavigator nav(&image);
        EXPECT_FALSE(nav.IsUsable()) << k.what;
    }
    CImage huge(CImCreation(64000, 64000));
    // The geometry stays readable without storage, so a plausible width does not prove that there
    // are pixels; valid does.
    EXPECT_EQ(huge.width, 64000);
    EXPECT_FALSE(huge.Fill(0x12345678u));
}

TEST(ImageStorageTest, CreationReportsWhetherTheByteCountFits) {
    CImCreation huge(64000, 64000);
    EXPECT_FALSE(huge.fits);
    EXPECT_EQ(huge.totalBytes, 0u);
    CImCreation fine(640, 480);
    EXPECT_TRUE(fine.fits);
    EXPECT_EQ(fine.totalBytes, 640u * 480u * 4u);
    EXPECT_EQ(fine.bytesPerPixel, 4);
    EXPECT_EQ(fine.rowBytes, 0);
}

// Each row has 40 bytes of pixels and 8 of padding, and the padding of the last row is counted
// too: 3 x 48 = 144.
TEST(ImageStorageTest, AGivenRowDistanceSizesTheBlock) {
    CImage image(CSgCreationT<CImVector>(10, 3, 48));
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.rowBytes, 48);
    EXPECT_EQ(image.size, 144u);
}

TEST(ImageStorageTest, ATamperedByteCountDoesNotShortenTheBlock) {
    CImCreation creation(16, 16);
    // The image derives the size from width, height and row distance again, giving 1024 bytes;
    // using this 4 would let Fill write past the block.
    creation.totalBytes = 4;
    CImage image(creation);
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.size, 16u * 16u * 4u);
    EXPECT_TRUE(image.Fill(0xFFFFFFFFu));
}

// Zero bytes is a legal size, distinct from a failed allocation although size is 0 in both.
TEST(ImageStorageTest, AnEmptyImageIsValidAndHasNothingToFill) {
    CImage image(CImCreation(0, 0));
    EXPECT_TRUE(image.valid);
    EXPECT_EQ(image.size, 0u);
    EXPECT_TRUE(image.Fill(1u));
}

// The first pixel lies at 2 x 40 + 3 x 4 = 92 bytes, and each further row adds the image's row
// distance of 40, not the rectangle's width.
TEST(NavigatorTest, ResolvesTheRectangleToItsFirstPixel) {
    CImage image(CImCreation(10, 6));
    ASSERT_TRUE(image.valid);
    image.SetBounds(ImRect{2, 3, 5, 7});
    CImNavigator nav(&image);
    ASSERT_TRUE(nav.IsUsable());
    EXPECT_EQ(nav.image, &image);
    EXPECT_EQ(nav.columns, 4);
    EXPECT_EQ(nav.rows, 3);
    EXPECT_EQ(nav.rowBytes, 40);
    EXPECT_EQ(nav.imageWidth, 10);
    EXPECT_EQ(nav.bytesPerPixel, 4);
    EXPECT_EQ(nav.firstPixel - image.data, 92);
    EXPECT_EQ(nav.RowAt(2) - image.data, 92 + 80);

    // An explicit rectangle replaces the bounds: row 1 lies outside the bounds set above and still
    // resolves.
    CImNavigator explicitRect(&image, ImRect{1, 0, 2, 10});
    ASSERT_TRUE(explicitRect.IsUsable());
    EXPECT_EQ(explicitRect.firstPixel - image.data, 40);
    EXPECT_EQ(explicitRect.columns, 10);
}

TEST(NavigatorTest, WithoutAnImageItStaysInvalid) {
    CImNavigator nav(nullptr);
    EXPECT_FALSE(nav.valid);
    EXPECT_FALSE(nav.IsUsable());
    CImNavigator withRect(nullptr, ImRect{0, 0, 1, 1});
    EXPECT_FALSE(withRect.IsUsable());
}

// valid only says that an image is attached. Code about to touch pixels has to ask IsUsable.
TEST(NavigatorTest, IsBoundButNotUsableOverMissingStorage) {
    CImage image(CImCreation(64000, 64000));
    ASSERT_FALSE(image.valid);
    CImNavigator nav(&image, ImRect{0, 0, 2, 2});
    EXPECT_TRUE(nav.valid);
    EXPECT_FALSE(nav.IsUsable());
}

TEST(NavigatorTest, EmptyRectanglesAreUsableAndHoldNoPixels) {
    CImage image(CImCreation(10, 10));
    // Emptiness is decided before the range check, so {12, 0, 10, 5} passes although row 12 is
    // outside. Both counts become 0, even for {3, 3, 3, 8}, which spans five columns.
    const ImRect empties[] = {{3, 3, 3, 8}, {12, 0, 10, 5}, {0, 5, 10, 3}, {5, 5, 2, 2}};
    for (const ImRect& r : empties) {
        CImNavigator nav(&image, r);
        EXPECT_TRUE(nav.IsUsable());
        EXPECT_EQ(nav.columns, 0);
        EXPECT_EQ(nav.rows, 0);
    }
}

// Nothing is clipped here, unlike in SetBounds: one row or column too many makes the navigator
// unusable.
TEST(NavigatorTest, RefusesARectangleReachingOutsideTheExtent) {
    CImage image(CImCreation(10, 10));
    const ImRect outside[] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {0, 0, 11, 5}, {0, 0, 5, 11}};
    for (const ImRect& r : outside) {
        CImNavigator nav(&image, r);
        EXPECT_FALSE(nav.IsUsable()) << r.top << "," << r.left << "," << r.bottom << "," << r.right;
    }
}

}  // namespace
