// Drawing images into windows of the in-memory desktop.

#include <gtest/gtest.h>

#include <vector>

#include "imaging/draw.h"
#include "imaging/im_swapper.h"
#include "imaging/image.h"
#include "support/virtual_fixture.h"

namespace {

intptr_t PlainProc(plat::Window w, const plat::Message& m) { return plat::DefaultWindowProc(w, m); }

// Gives each test a 1024 x 768 window with its draw context. The desktop records each draw and
// keeps the window's pixels, so a test can check both the request and its effect.
class DrawTest : public VirtualDesktopTest {
protected:
    void SetUp() override {
        VirtualDesktopTest::SetUp();
        plat::WindowSpec spec;
        spec.className = "ImageClass";
        spec.proc = PlainProc;
        spec.width = 1024;
        spec.height = 768;
        window = plat::CreateWindow(spec);
        dc = plat::GetDrawContext(window);
    }
    void TearDown() override {
        // Released before the base class tears down the desktop that the window belongs to.
        plat::ReleaseDrawContext(window, dc);
        VirtualDesktopTest::TearDown();
    }
    // Every pixel tells its own place: row << 12 | column, plus a marker.
    static void Number(CImage& image) {
        // Rows are stepped by rowBytes, which counts bytes, and only then viewed as pixels.
        // Columns below 4096 fit under the shift: row 1, column 5 becomes 0x01001005.
        for (int32_t r = 0; r < image.height; ++r) {
            auto* row = reinterpret_cast<CImVector*>(image.data + static_cast<size_t>(r) * image.rowBytes);
            for (int32_t c = 0; c < image.width; ++c) row[c] = 0x01000000u | static_cast<uint32_t>(r) << 12 | c;
        }
    }
    // Must stay the same formula as in Number. The marker makes even pixel (0, 0) non-zero, which
    // CountDrawn relies on.
    static CImVector At(int32_t r, int32_t c) { return 0x01000000u | static_cast<uint32_t>(r) << 12 | c; }
    // Window pixels that were drawn (non-zero) inside and nothing outside.
    int CountDrawn() {
        int32_t w, h;
        const uint32_t* fb = desk().Framebuffer(window, &w, &h);
        int n = 0;
        // Counts over the whole window, so a total equal to the expected area, together with spot
        // checks inside it, rules out stray pixels. A null framebuffer counts as 0.
        for (int64_t i = 0; fb != nullptr && i < static_cast<int64_t>(w) * h; ++i) n += fb[i] != 0;
        return n;
    }

    plat::Window window = nullptr;
    plat::DrawContext dc = nullptr;
};

TEST_F(DrawTest, OneRowBoundsPutExactlyThatRowAtItsPlace) {
    CImage screen(CImCreation(1024, 768));
    ASSERT_TRUE(screen.valid);
    Number(screen);
    for (int32_t i : {0, 1, 383, 767}) {
        // The rectangle is given as top, left, bottom, right with the ends excluded, so this is
        // row i over the full width.
        screen.SetBounds(MakeRect(i, 0, i + 1, 1024));
        ASSERT_TRUE(screen.Draw(dc));
        const auto& draw = desk().Draws().back();
        EXPECT_EQ(draw.y, i);
        EXPECT_EQ(draw.rows, 1);
        EXPECT_EQ(draw.columns, 1024);
        // Pixel takes the column first, while At takes the row first.
        EXPECT_EQ(desk().Pixel(window, 0, i), At(i, 0));
        EXPECT_EQ(desk().Pixel(window, 1023, i), At(i, 1023));
    }
    // The window is not cleared between passes, so the four rows add up.
    EXPECT_EQ(CountDrawn(), 4 * 1024);
    EXPECT_GE(desk().FlushCount(), 4);
}

TEST_F(DrawTest, OriginPlacesTheBoundsInTheWindow) {
    CImage image(CImCreation(5, 5));
    Number(image);
    // The point is x, then y: the 5 x 5 image covers columns 10 to 14 and rows 20 to 24.
    image.SetOrigin(ImPoint{10, 20});
    ASSERT_TRUE(image.Draw(dc));
    const auto& draw = desk().Draws().at(0);
    EXPECT_EQ(draw.x, 10);
    EXPECT_EQ(draw.y, 20);
    EXPECT_EQ(draw.columns, 5);
    EXPECT_EQ(draw.rows, 5);
    EXPECT_EQ(desk().Pixel(window, 10, 20), At(0, 0));
    EXPECT_EQ(desk().Pixel(window, 14, 24), At(4, 4));
    EXPECT_EQ(CountDrawn(), 25);
}

TEST_F(DrawTest, SourceOutsideTheExtentIsClippedAndPositionFollows) {
    CImage image(CImCreation(8, 8));
    Number(image);
    CImPlatformData data(&image);
    ASSERT_TRUE(data.valid);
    EXPECT_EQ(data.header.height, -8);
    // Source rows -2 to 4 and columns -3 to 20 are cut to rows 0 to 4 and columns 0 to 8. Two rows
    // go at the top and three columns at the left, so the destination moves from row 100 to 102
    // and from column 200 to 203.
    DrawImage(data, dc, MakeRect(-2, -3, 4, 20), MakeRect(100, 200, 106, 223));
    const auto& draw = desk().Draws().at(0);
    EXPECT_EQ(draw.x, 203);
    EXPECT_EQ(draw.y, 102);
    EXPECT_EQ(draw.columns, 8);
    EXPECT_EQ(draw.rows, 4);
    EXPECT_EQ(desk().Pixel(window, 203, 102), At(0, 0));
    EXPECT_EQ(data.header.height, -8);  // put back
    EXPECT_EQ(data.header.width, 8);
    // Source rows 8 to 12 start just below the eight-row image, so no draw may be logged.
    DrawImage(data, dc, MakeRect(8, 0, 12, 8), MakeRect(0, 0, 4, 8));  // nothing left
    EXPECT_EQ(desk().Draws().size(), 1u);
}

TEST_F(DrawTest, ShortDrawsAreFinishedRowByRow) {
    struct Case {
        int returned;
        int firstRetry;
    };
    // A return of 3 means three rows were done, so rows 3 to 9 follow singly: 8 draws in all. Both
    // -1 and 0 count as nothing done, giving 1 + 10 = 11.
    for (const Case& c : {Case{3, 3}, Case{-1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.returned);
        // Draws are indexed from 0 below, so each case needs an empty log.
        desk().ClearLogs();
        CImage image(CImCreation(6, 10));
        Number(image);
        // Places the cases at x = 4, 0 and 1, so the pixels checked at x = 9, 5 and 6 differ and
        // one case cannot pass on what another drew.
        image.SetOrigin(ImPoint{c.returned + 1, 0});
        desk().ShortenNextDraws(1, c.returned);
        ASSERT_TRUE(image.Draw(dc));
        const auto& draws = desk().Draws();
        ASSERT_EQ(draws.size(), static_cast<size_t>(1 + 10 - c.firstRetry));
        EXPECT_EQ(draws[0].rows, 10);
        for (int k = c.firstRetry; k < 10; ++k) {
            const auto& retry = draws[static_cast<size_t>(1 + k - c.firstRetry)];
            EXPECT_EQ(retry.y, k);
            EXPECT_EQ(retry.rows, 1);
            EXPECT_EQ(retry.columns, 6);
        }
        for (int r = 0; r < 10; ++r) EXPECT_EQ(desk().Pixel(window, c.returned + 1 + 5, r), At(r, 5));
    }
}

TEST_F(DrawTest, UnusableImageDrawsNothing) {
    // A negative width gives an unusable image and Draw fails, whereas empty bounds on a good
    // image succeed without drawing.
    CImage broken(CImCreation(-1, 5));
    EXPECT_FALSE(broken.Draw(dc));
    CImage empty(CImCreation(4, 4));
    empty.SetBounds(MakeRect(2, 2, 2, 2));
    EXPECT_TRUE(empty.Draw(dc));
    EXPECT_TRUE(desk().Draws().empty());
}

TEST(ImSwapper, FlipsRowsForItsLifeAndBackAfter) {
    for (int32_t height : {1, 4, 5}) {
        SCOPED_TRACE(height);
        CImage image(CImCreation(3, height));
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t c = 0; c < 3; ++c) reinterpret_cast<CImVector*>(image.data)[r * 3 + c] = static_cast<uint32_t>(r * 10 + c);
        }
        // A copy of the whole storage, so that the comparison after the swapper's life covers each
        // byte.
        std::vector<uint8_t> before(image.data, image.data + image.size);
        {
            // The inner block sets the swapper's life: construction flips, destruction flips back.
            // At height 5, row 0 reads 42 in its last column and the middle row keeps 22.
            CImSwapper swapper(&image);
            for (int32_t r = 0; r < height; ++r) {
                EXPECT_EQ(reinterpret_cast<CImVector*>(image.data)[r * 3 + 2], static_cast<uint32_t>((height - 1 - r) * 10 + 2));
            }
        }
        EXPECT_EQ(std::vector<uint8_t>(image.data, image.data + image.size), before);
    }
    // A rectangle flips only its own rows and columns.
    CImage image(CImCreation(4, 4));
    for (int i = 0; i < 16; ++i) reinterpret_cast<CImVector*>(image.data)[i] = static_cast<uint32_t>(i);
    // Rows 1 to 2 and columns 1 to 2. Inside, 5 trades places with 9 and 6 with 10, while 4 and 1
    // lie outside and stay.
    ImRect rect = MakeRect(1, 1, 3, 3);
    {
        CImSwapper swapper(&image, &rect);
        auto* p = reinterpret_cast<CImVector*>(image.data);
        EXPECT_EQ(p[1 * 4 + 1], 9u);
        EXPECT_EQ(p[2 * 4 + 2], 6u);
        EXPECT_EQ(p[1 * 4 + 0], 4u);
        EXPECT_EQ(p[0 * 4 + 1], 1u);
    }
    EXPECT_EQ(reinterpret_cast<CImVector*>(image.data)[5], 5u);
    CImSwapper none(nullptr);  // nothing to flip
}

}  // namespace
