/*
 * Checks the rectangle arithmetic the imaging code builds on and how an image keeps its origin and
 * bounds. Rectangles are half-open and listed top, left, bottom, right. Bounds are local to the
 * image and limited by its extent, and the origin shifts them into global coordinates.
 */
#include <gtest/gtest.h>

#include "imaging/im_rect.h"
#include "imaging/image.h"

namespace {

struct CentreCase {
    int32_t from, to;     // the span to centre within
    int32_t size;         // the span being centred
    int32_t start, end;   // expected
};

// The area and the span are halved separately, each rounding down: 10 / 2 - 3 / 2 = 5 - 1 = 4,
// where halving the difference, 7 / 2, would give 3. The result is then offset by the area's
// start, as in 100 + 4 = 104.
const CentreCase kCentreCases[] = {
    {0, 10, 3, 4, 7},     // 10 / 2 - 3 / 2
    {0, 9, 4, 2, 6},
    {0, 10, 15, -2, 13},  // larger than the area: starts before it
    {100, 110, 3, 104, 107},
    {0, 10, 0, 5, 5},
    {0, 1, 2, -1, 1},
};

TEST(CentreTest, HorizontalAndVerticalAgreeWithTheHalvings) {
    for (const CentreCase& k : kCentreCases) {
        // Only left and right may move. The area's other two edges, -3 and 40, are there to show
        // up if they leak into the result.
        ImRect h{7, 50, 9, 50 + k.size};
        CentreHorizontally(h, ImRect{-3, k.from, 40, k.to});
        EXPECT_EQ(h, (ImRect{7, k.start, 9, k.end})) << k.from << ".." << k.to << " size " << k.size;

        ImRect v{50, 7, 50 + k.size, 9};
        CentreVertically(v, ImRect{k.from, -3, k.to, 40});
        EXPECT_EQ(v, (ImRect{k.start, 7, k.end, 9})) << k.from << ".." << k.to << " size " << k.size;
    }
}

TEST(RectTest, HelpersWorkFieldByField) {
    EXPECT_EQ(MakeRect(1, 2, 3, 4), (ImRect{1, 2, 3, 4}));
    // A point lists horizontal first and a rectangle top first, so 5 and 6 change places; the
    // result is an empty rectangle at that point.
    EXPECT_EQ(RectFromPoint(ImPoint{5, 6}), (ImRect{6, 5, 6, 5}));
    EXPECT_EQ(AddRects(ImRect{1, 2, 3, 4}, ImRect{10, 20, 30, 40}), (ImRect{11, 22, 33, 44}));
    EXPECT_TRUE(IsNonEmpty(ImRect{0, 0, 1, 1}));
    EXPECT_FALSE(IsNonEmpty(ImRect{0, 0, 0, 1}));
    EXPECT_FALSE(IsNonEmpty(ImRect{0, 0, 1, 0}));
    // An inverted rectangle counts as empty, just like one without height or width.
    EXPECT_FALSE(IsNonEmpty(ImRect{5, 0, 1, 1}));
    EXPECT_EQ(IntersectRects(ImRect{0, 0, 10, 10}, ImRect{5, -5, 20, 8}), (ImRect{5, 0, 10, 8}));
    // Rectangles that only touch share no pixel, because row 10 is already outside the first one.
    EXPECT_FALSE(IsNonEmpty(IntersectRects(ImRect{0, 0, 10, 10}, ImRect{10, 0, 20, 10})));
}

TEST(ImageGeometryTest, StartsAtTheWholeExtentAndTheZeroOrigin) {
    CImage image(CImCreation(20, 10));
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.bytesPerPixel, 4);
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
    EXPECT_EQ(image.rowBytes, 80);
    EXPECT_EQ(image.size, 800u);
    EXPECT_EQ(image.Extent(), (ImRect{0, 0, 10, 20}));
    EXPECT_EQ(image.Bounds(), image.Extent());
    EXPECT_EQ(image.Origin(), (ImPoint{0, 0}));
    EXPECT_TRUE(image.Subscribe(nullptr));
    EXPECT_TRUE(image.Unsubscribe(nullptr));
    EXPECT_TRUE(image.Refresh());
}

// The return value tells whether pixels remain after clamping, not whether the rectangle was
// accepted. Empty results are stored too: {12, 0, 15, 5} in 10 rows becomes {12, 0, 10, 5}, with
// top below bottom.
TEST(ImageGeometryTest, SetBoundsClampsToTheExtentAndKeepsEmptyResults) {
    CImage image(CImCreation(20, 10));
    EXPECT_TRUE(image.SetBounds(ImRect{-5, -5, 20, 30}));
    EXPECT_EQ(image.Bounds(), image.Extent());

    EXPECT_FALSE(image.SetBounds(ImRect{12, 0, 15, 5}));
    EXPECT_EQ(image.Bounds(), (ImRect{12, 0, 10, 5}));

    EXPECT_FALSE(image.SetBounds(ImRect{3, 4, 3, 9}));
    EXPECT_EQ(image.Bounds(), (ImRect{3, 4, 3, 9}));

    // Clamping uses the extent, not the previous bounds, so bounds can grow again after being
    // empty.
    EXPECT_TRUE(image.SetBounds(ImRect{1, 2, 3, 4}));
    EXPECT_EQ(image.Bounds(), (ImRect{1, 2, 3, 4}));
}

TEST(ImageGeometryTest, GlobalBoundsAreTheBoundsMovedByTheOrigin) {
    CImage image(CImCreation(40, 30));
    image.SetOrigin(ImPoint{100, 50});
    image.SetBounds(ImRect{0, 0, 10, 20});
    EXPECT_EQ(image.GlobalBounds(), (ImRect{50, 100, 60, 120}));
    image.SetOrigin(ImPoint{-3, -4});
    EXPECT_EQ(image.GlobalBounds(), (ImRect{-4, -3, 6, 17}));
}

}  // namespace
