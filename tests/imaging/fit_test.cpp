/*
 * Checks how a source picture is fitted to an area: rounding first, then the size that keeps its
 * shape, then the copy that centres it and paints bands, and last the guards that put an image's
 * origin and bounds back. The rounding and size tests run from tables; the others build small
 * images, act on them and read pixels and bounds back. Solid destinations start in a marker
 * colour, so a pixel nobody wrote still shows it. Rectangles are written top, left, bottom, right
 * with the last two exclusive, while points put the horizontal coordinate first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "imaging/fit.h"
#include "imaging/image.h"
#include "imaging/st_saver.h"
#include "pixels.h"

namespace {

using imtest::Get;

struct RoundCase {
    float x;
    int32_t expected;
};

const RoundCase kRoundCases[] = {
    {0.0f, 0},      {0.5f, 1},        {-0.5f, -1},      {1.49f, 1},         {2.5f, 3},
    {-2.5f, -3},    {5.12f, 5},       {0.512f, 1},      {-0.4f, 0},         {1e20f, INT32_MAX},
    {-1e20f, INT32_MIN},
};

// Ties move away from zero, so 2.5 gives 3 where rounding half to even would give 2. 1e20 does not
// fit int32_t, and a plain cast of it would be undefined, so the result must stop at the limit.
TEST(RoundToIntTest, HalvesGoAwayFromZeroAndExtremesSaturate) {
    for (const RoundCase& k : kRoundCases) {
        EXPECT_EQ(RoundToInt(k.x), k.expected) << k.x;
    }
    // NaN is neither above nor below a limit, so saturation alone does not settle it; the result
    // is 0.
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::infinity()), INT32_MAX);
}

struct FitCase {
    const char* what;
    // The space available. FitSize overwrites its argument with the fitted size, so the test
    // passes a copy.
    ImSize area;
    uint32_t sourceWidth, sourceHeight;
    ImSize expected;
};

// One side keeps the area's length and the other follows the source's ratio: 480 x 640 in 1024 x
// 768 keeps 768 and gets 768 x 480 / 640 = 576. A side below 2 is raised to 2, even beyond a 1 x 1
// area. A zero source side gives no ratio, so the area stays, under the same minimum.
const FitCase kFitCases[] = {
    {"equal shape keeps the width", {1024, 768}, 640, 480, {1024, 768}},
    {"portrait fits the height", {1024, 768}, 480, 640, {576, 768}},
    {"5.12 rounds to 5", {1024, 768}, 2000, 10, {1024, 5}},
    {"0.512 rounds to 1, raised to 2", {1024, 768}, 4000, 2, {1024, 2}},
    {"width tie 4.5 rounds up", {10, 3}, 3, 2, {5, 3}},
    {"height tie 4.5 rounds up", {3, 10}, 2, 3, {3, 5}},
    {"the area's own size", {1024, 768}, 1024, 768, {1024, 768}},
    {"a tiny source grows", {300, 200}, 3, 2, {300, 200}},
    {"export size for portrait", {300, 200}, 480, 640, {150, 200}},
    {"one by one into one by one", {1, 1}, 1, 1, {2, 2}},
    {"no width keeps the area", {1024, 768}, 0, 480, {1024, 768}},
    {"no height keeps the area", {1024, 768}, 640, 0, {1024, 768}},
    {"nothing at all into nothing", {0, 0}, 0, 0, {2, 2}},
    {"an empty area", {0, 0}, 640, 480, {2, 2}},
    {"a huge source", {1024, 768}, 4294967295u, 1, {1024, 2}},
};

TEST(FitSizeTest, KeepsTheShapeAndFillsOneSide) {
    for (const FitCase& k : kFitCases) {
        ImSize size = k.area;
        FitSize(size, k.sourceWidth, k.sourceHeight);
        EXPECT_EQ(size.width, k.expected.width) << k.what;
        EXPECT_EQ(size.height, k.expected.height) << k.what;
    }
}

constexpr CImVector kMarker = 0xA5A5A5A5u;
constexpr CImVector kPicture = 0x00336699u;
constexpr CImVector kBorder = 0xFF000000u;

// The fitted size is 576 x 768, so the left edge is 1024 / 2 - 576 / 2 = 224 and the right edge
// 224 + 576 = 800. The bounds are left on the picture after the call.
TEST(FitAndCopyTest, PortraitOnAScreenIsCentredWithSideBands) {
    auto screen = imtest::Solid(1024, 768, kMarker);
    auto picture = imtest::Solid(480, 640, kPicture);
    EXPECT_EQ(FitAndCopy(*screen, *picture, true, kBorder, 1), resOK);
    EXPECT_EQ(screen->Bounds(), (ImRect{0, 224, 768, 800}));
    EXPECT_TRUE(imtest::AllEqual(*screen, ImRect{0, 0, 768, 224}, kBorder));
    EXPECT_TRUE(imtest::AllEqual(*screen, ImRect{0, 800, 768, 1024}, kBorder));
    EXPECT_TRUE(imtest::AllEqual(*screen, ImRect{0, 224, 768, 800}, kPicture));
}

TEST(FitAndCopyTest, WithoutBordersTheBandsAreLeftAlone) {
    auto screen = imtest::Solid(1024, 768, kMarker);
    auto picture = imtest::Solid(2000, 10, kPicture);
    EXPECT_EQ(FitAndCopy(*screen, *picture, false, kBorder, 1), resOK);
    // 1024 x 5 centred: (768 / 2) - (5 / 2) = 382.
    EXPECT_EQ(screen->Bounds(), (ImRect{382, 0, 387, 1024}));
    EXPECT_TRUE(imtest::AllEqual(*screen, ImRect{382, 0, 387, 1024}, kPicture));
    // The rows just above and just below the picture keep the marker.
    EXPECT_EQ(Get(*screen, 381, 0), kMarker);
    EXPECT_EQ(Get(*screen, 387, 1023), kMarker);
}

// With equal sizes there is no fitting, and pixels are matched through global coordinates.
// Destination row 1, column 1 is global (1, 1); the source's origin lies one column to the right,
// so that is its row 1, column 0.
TEST(FitAndCopyTest, EqualSizesCopyAtTheOriginsAndKeepTheBounds) {
    auto destination = imtest::Solid(4, 4, kMarker);
    destination->SetBounds(ImRect{1, 1, 3, 3});
    auto source = imtest::Make(4, 4, imtest::Index);
    source->SetOrigin(ImPoint{1, 0});
    EXPECT_EQ(FitAndCopy(*destination, *source, true, kBorder, 1), resOK);
    EXPECT_EQ(destination->Bounds(), (ImRect{1, 1, 3, 3}));
    EXPECT_EQ(Get(*destination, 1, 1), imtest::Index(1, 0));
    EXPECT_EQ(Get(*destination, 2, 2), imtest::Index(2, 1));
    EXPECT_EQ(Get(*destination, 0, 0), kMarker);
    EXPECT_EQ(Get(*destination, 3, 3), kMarker);
}

// The bounds move before the resample and are not put back when it fails; bands come only after a
// successful one.
TEST(FitAndCopyTest, AFailedResampleReportsNoMemoryAndPaintsNoBands) {
    auto screen = imtest::Solid(64, 48, kMarker);
    CImage missing(CImCreation(64000, 64000));
    EXPECT_EQ(FitAndCopy(*screen, missing, true, kBorder, 1), resNoMemory);
    // A square source fits as 48 x 48, centred: the bounds have moved.
    EXPECT_EQ(screen->Bounds(), (ImRect{0, 8, 48, 56}));
    EXPECT_TRUE(imtest::AllEqual(*screen, screen->Extent(), kMarker));

    auto picture = imtest::Solid(10, 20, kPicture);
    // The storage is fine here: it is the last argument, 2, that makes scaling between different
    // sizes fail, with the same result code.
    EXPECT_EQ(FitAndCopy(*screen, *picture, true, kBorder, 2), resNoMemory);
}

TEST(FitAndCopyTest, AnEmptySourceLeavesTheAreaAndDoesNotCrash) {
    auto screen = imtest::Solid(16, 12, kMarker);
    auto picture = imtest::Solid(8, 8, kPicture);
    // Empty bounds give a source width and height of 0, so the fitted area is the whole screen: no
    // bands remain and the resample has nothing to write.
    picture->SetBounds(ImRect{3, 3, 3, 3});
    EXPECT_EQ(FitAndCopy(*screen, *picture, true, kBorder, 1), resOK);
    EXPECT_EQ(screen->Bounds(), screen->Extent());
    EXPECT_TRUE(imtest::AllEqual(*screen, screen->Extent(), kMarker));
}

TEST(FillBordersTest, PaintsTheFourBandsButNotTheCornersAndRestoresState) {
    auto image = imtest::Solid(6, 6, kMarker);
    // An origin away from zero shows that the bands are placed by local rows and columns and that
    // the origin survives.
    image->SetOrigin(ImPoint{7, 9});
    image->SetBounds(ImRect{2, 2, 4, 5});
    FillBorders(*image, kBorder);
    EXPECT_EQ(image->Origin(), (ImPoint{7, 9}));
    EXPECT_EQ(image->Bounds(), (ImRect{2, 2, 4, 5}));
    for (int32_t r = 0; r < 6; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            const bool rowsOfB = r >= 2 && r < 4;
            const bool columnsOfB = c >= 2 && c < 5;
            CImVector expected = kMarker;
            // A band pixel shares its rows or its columns with the bounds, but not both: (0, 2)
            // and (2, 0) are painted, while the corner (0, 0) and the inner (2, 2) keep the
            // marker.
            if (rowsOfB != columnsOfB) {
                expected = kBorder;  // a band
            }
            EXPECT_EQ(Get(*image, r, c), expected) << r << "," << c;
        }
    }
}

TEST(FillBordersTest, AnImageWithoutStoragePaintsNothing) {
    CImage missing(CImCreation(64000, 64000));
    missing.SetBounds(ImRect{10, 10, 20, 20});
    FillBorders(missing, kBorder);
    EXPECT_EQ(missing.Bounds(), (ImRect{10, 10, 20, 20}));
}

// The guard works by scope: the constructor records and replaces the state, the destructor writes
// it back.
TEST(StateSaverTest, RestoresOriginAndNarrowBoundsOnEveryExit) {
    CImage image(CImCreation(20, 10));
    image.SetOrigin(ImPoint{3, 4});
    image.SetBounds(ImRect{1, 2, 5, 6});
    {
        CImStSaver saver(&image, ImPoint{-8, 9}, true);
        EXPECT_EQ(saver.savedOrigin, (ImPoint{3, 4}));
        EXPECT_EQ(saver.savedBounds, (ImRect{1, 2, 5, 6}));
        EXPECT_EQ(image.Origin(), (ImPoint{-8, 9}));
        EXPECT_EQ(image.Bounds(), image.Extent());
        // Changes made inside the scope must not limit what is restored: {1, 2, 5, 6} comes back
        // although the bounds are only one pixel by then.
        image.SetBounds(ImRect{0, 0, 1, 1});
        image.SetOrigin(ImPoint{100, 100});
    }
    EXPECT_EQ(image.Origin(), (ImPoint{3, 4}));
    EXPECT_EQ(image.Bounds(), (ImRect{1, 2, 5, 6}));

    {
        // With false the bounds are left as they are and only the origin is replaced.
        CSgStSaver keep(&image, ImPoint{0, 0}, false);
        EXPECT_EQ(image.Bounds(), (ImRect{1, 2, 5, 6}));
        EXPECT_EQ(image.Origin(), (ImPoint{0, 0}));
    }
    EXPECT_EQ(image.Origin(), (ImPoint{3, 4}));
}

// The destructor also runs with the null image, at the end of the test.
TEST(StateSaverTest, ANullImageIsHarmless) {
    CImStSaver saver(nullptr, ImPoint{1, 1}, true);
    EXPECT_EQ(saver.image, nullptr);
}

}  // namespace
