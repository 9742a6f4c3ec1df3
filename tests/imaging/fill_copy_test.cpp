/*
 * Checks filling and copying of images by painting a destination with a marker value and then
 * looking at which pixels changed. CopyFrom works in a space shared by both images: each image's
 * origin places its pixels there, and only the part inside both bounds is written. The tests
 * therefore shift origins and bounds, and translate each destination pixel back to the source
 * pixel it should hold. Having nothing to write counts as success, while missing storage is a
 * failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/image.h"
#include "pixels.h"

namespace {

using imtest::Get;
using imtest::Index;

// Differs from the painted values in each byte, so a fill that skipped the fourth byte would leave
// A5 there and be noticed.
constexpr CImVector kMarker = 0xA5A5A5A5u;

TEST(FillTest, PaintsOnlyTheBoundsIncludingTheFourthByte) {
    auto image = imtest::Solid(6, 5, kMarker);
    // Top, left, bottom, right with the ends excluded: rows 1 to 2 and columns 2 to 4, six pixels.
    image->SetBounds(ImRect{1, 2, 3, 5});
    EXPECT_TRUE(image->Fill(0xFF102030u));
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            const bool inside = r >= 1 && r < 3 && c >= 2 && c < 5;
            EXPECT_EQ(Get(*image, r, c), inside ? 0xFF102030u : kMarker) << r << "," << c;
        }
    }
}

TEST(FillTest, EmptyBoundsWriteNothingAndSucceed) {
    auto image = imtest::Solid(4, 4, kMarker);
    // Top equals bottom, so the rectangle has width but no rows.
    image->SetBounds(ImRect{2, 0, 2, 4});
    EXPECT_TRUE(image->Fill(0));
    image->SetBounds(ImRect{9, 0, 12, 4});  // clamped to an inverted rectangle
    EXPECT_TRUE(image->Fill(0));
    EXPECT_TRUE(imtest::AllEqual(*image, image->Extent(), kMarker));
}

TEST(CopyTest, ASourceWhollyOutsideWritesNothing) {
    auto destination = imtest::Solid(4, 4, kMarker);
    auto source = imtest::Solid(4, 4, 1);
    source->SetOrigin(ImPoint{4, 0});  // touches the right edge, no overlap
    EXPECT_TRUE(destination->CopyFrom(*source));
    source->SetOrigin(ImPoint{-100, -100});
    EXPECT_TRUE(destination->CopyFrom(*source));
    EXPECT_TRUE(imtest::AllEqual(*destination, destination->Extent(), kMarker));
}

TEST(CopyTest, ALargerSourceAtANegativeOriginLandsAtTheTopLeft) {
    auto destination = imtest::Solid(3, 3, kMarker);
    auto source = imtest::Make(8, 6, Index);
    // Two columns and one row fall off the left and top, so destination (0, 0) shows source row 1,
    // column 2.
    source->SetOrigin(ImPoint{-2, -1});
    EXPECT_TRUE(destination->CopyFrom(*source));
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(Get(*destination, r, c), Index(r + 1, c + 2));
        }
    }
}

TEST(CopyTest, OnlyTheOverlapOfBothBoundsIsCopied) {
    auto destination = imtest::Solid(10, 10, kMarker);
    destination->SetOrigin(ImPoint{5, 5});
    destination->SetBounds(ImRect{1, 1, 9, 9});  // shared space rows/cols 6..13
    auto source = imtest::Make(4, 4, Index);
    source->SetOrigin(ImPoint{4, 12});  // shared space rows 12..15, cols 4..7
    EXPECT_TRUE(destination->CopyFrom(*source));
    // Overlap: shared rows 12..13, columns 6..7 -> destination rows 7..8, cols 1..2.
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            const bool inside = r >= 7 && r <= 8 && c >= 1 && c <= 2;
            // Adding 5 turns a destination index into shared space, and subtracting the source's
            // origin turns that into a source index: destination (7, 1) is shared (12, 6), which
            // is source (0, 2).
            const CImVector expected = inside ? Index(r + 5 - 12, c + 5 - 4) : kMarker;
            EXPECT_EQ(Get(*destination, r, c), expected) << r << "," << c;
        }
    }
}

TEST(CopyTest, EqualFullImagesAtOneOriginCopyAsOneBlock) {
    auto destination = imtest::Solid(7, 5, kMarker);
    // The set fourth byte lets the whole-memory comparison show that it is copied too.
    auto source = imtest::Make(7, 5, [](int32_t r, int32_t c) { return 0xEE000000u | Index(r, c); });
    destination->SetOrigin(ImPoint{3, 9});
    source->SetOrigin(ImPoint{3, 9});
    EXPECT_TRUE(destination->CopyFrom(*source));
    EXPECT_EQ(std::memcmp(destination->data, source->data, source->size), 0);
}

TEST(CopyTest, EqualSizesAtDifferentOriginsShift) {
    auto destination = imtest::Solid(5, 5, kMarker);
    auto source = imtest::Make(5, 5, Index);
    // Moves the source right by 1 and down by 2, so rows 0 and 1 and column 0 keep the marker, and
    // the source's last two rows and last column fall outside.
    source->SetOrigin(ImPoint{1, 2});
    EXPECT_TRUE(destination->CopyFrom(*source));
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t c = 0; c < 5; ++c) {
            const bool inside = r >= 2 && c >= 1;
            EXPECT_EQ(Get(*destination, r, c), inside ? Index(r - 2, c - 1) : kMarker);
        }
    }
}

TEST(CopyTest, MissingStorageOnEitherSideFails) {
    // At four bytes a pixel this would take 16,384,000,000 bytes, more than 32 bits can count; the
    // test relies on the image ending up without storage.
    CImage missing(CImCreation(64000, 64000));
    auto good = imtest::Solid(4, 4, kMarker);
    EXPECT_FALSE(good->CopyFrom(missing));
    EXPECT_FALSE(missing.CopyFrom(*good));
    EXPECT_TRUE(imtest::AllEqual(*good, good->Extent(), kMarker));
}

TEST(CopyTest, CopyingAnImageOntoItselfChangesNothing) {
    auto image = imtest::Make(4, 4, Index);
    // Source and destination are the same memory here.
    EXPECT_TRUE(image->CopyFrom(*image));
    EXPECT_EQ(Get(*image, 3, 2), Index(3, 2));
}

}  // namespace
