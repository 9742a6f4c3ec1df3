// The offscreen buffer: creation, fitting and copying into images.

#include <gtest/gtest.h>

#include <string>

#include "imaging/image.h"
#include "imaging/offscreen.h"
#include "support/virtual_fixture.h"

namespace {

// Runs each test against a virtual window system, whose desk() counts live bitmaps and can be told
// to refuse new ones. The helpers write and read pixels directly, bypassing the code under test.
class OffscreenTest : public VirtualDesktopTest {
protected:
    // Gives each buffer pixel a value naming its place. The buffer must have been created, since
    // bits is written through.
    static void Number(COffscreen& buffer) {
        for (int32_t r = 0; r < buffer.Height(); ++r) {
            auto* row = reinterpret_cast<CImVector*>(buffer.bits + static_cast<size_t>(r) * buffer.RowBytes());
            for (int32_t c = 0; c < buffer.Width(); ++c) row[c] = 0x01000000u | static_cast<uint32_t>(r) << 12 | c;
        }
    }
    // Row 2, column 5 gives 0x01002005. The top byte keeps the value different from the 0 that
    // images are filled with, and columns up to 4095 stay clear of the row bits.
    static CImVector At(int32_t r, int32_t c) { return 0x01000000u | static_cast<uint32_t>(r) << 12 | c; }
    // Takes local rows and columns; the image's origin and bounds play no part.
    static CImVector Pixel(const CImage& image, int32_t r, int32_t c) {
        return reinterpret_cast<const CImVector*>(image.data + static_cast<size_t>(r) * image.rowBytes)[c];
    }
};

TEST_F(OffscreenTest, CreateDescribesATopDownBufferFromTheWindowSystem) {
    COffscreen buffer;
    ASSERT_EQ(buffer.Create(300, 200, 32), resOK);
    ASSERT_NE(buffer.info, nullptr);
    EXPECT_EQ(buffer.info->size, 40u);
    EXPECT_EQ(buffer.info->width, 300);
    // In a bitmap header a negative height means that the first row in memory is the top one,
    // which lets row r start at r x RowBytes().
    EXPECT_EQ(buffer.info->height, -200);
    EXPECT_EQ(buffer.info->sizeImage, 300u * 200 * 4);
    EXPECT_EQ(buffer.info->clrUsed, 0u);
    EXPECT_EQ(buffer.RowBytes(), 1200);
    EXPECT_NE(buffer.bits, nullptr);
    EXPECT_EQ(desk().LiveBitmaps(), 1);
}

// Covers an unsupported depth, an empty and a negative side, a size of 65536 x 65536 x 4 = 2^34
// bytes, and a refusal by the window system.
TEST_F(OffscreenTest, CreateFailuresGiveNine) {
    struct Case {
        int32_t width, height;
        uint32_t bitCount;
        bool failBitmap;
    };
    for (const Case& c : {Case{10, 10, 8, false}, Case{0, 10, 32, false}, Case{10, -1, 32, false},
                          Case{65536, 65536, 32, false}, Case{10, 10, 32, true}}) {
        SCOPED_TRACE(c.width);
        if (c.failBitmap) desk().FailNextBitmaps(1);
        COffscreen buffer;
        EXPECT_EQ(buffer.Create(c.width, c.height, c.bitCount), resNoMemory);
        EXPECT_EQ(buffer.bitmap, nullptr);
        CImage image(CImCreation(4, 4));
        // A buffer whose creation failed can still be called; both copies report the failure
        // themselves.
        EXPECT_EQ(buffer.CopyInto(image, ImPoint{0, 0}), resNoMemory);
        EXPECT_EQ(buffer.FitInto(image, false, 0), resNoMemory);
    }
    // Counted after the loop, so a bitmap left behind by one of the failed attempts would show
    // here.
    EXPECT_EQ(desk().LiveBitmaps(), 0);
}

// The buffer owns its bitmap and deletes it when destroyed. Setting the member to null passes
// ownership on, and whoever took the handle must then delete it.
TEST_F(OffscreenTest, ClearedBitmapIsNotDeletedWithTheBuffer) {
    plat::Bitmap handedOn = nullptr;
    {
        COffscreen buffer;
        ASSERT_EQ(buffer.Create(4, 4, 32), resOK);
        handedOn = buffer.bitmap;
        buffer.bitmap = nullptr;
    }
    EXPECT_EQ(desk().LiveBitmaps(), 1);
    plat::DeleteBitmap(handedOn);
    {
        COffscreen buffer;
        ASSERT_EQ(buffer.Create(4, 4, 32), resOK);
    }
    EXPECT_EQ(desk().LiveBitmaps(), 0);
}

TEST_F(OffscreenTest, CopyIntoClipsToTheImage) {
    struct Case {
        ImPoint position;
        ImRect written;  // image rows and columns written
    };
    // Positions are horizontal, then vertical. At {-50, 0} the first 50 buffer columns fall off
    // the left edge, so 250 columns are written and image column 0 shows buffer column 50. The
    // last position overflows 32 bits once 300 is added and must still write nothing; missing the
    // image is not an error.
    const Case cases[] = {
        {{100, 50}, {50, 100, 250, 400}},
        {{-50, 0}, {0, 0, 200, 250}},
        {{900, 700}, {700, 900, 768, 1024}},
        {{2000, 0}, {0, 0, 0, 0}},
        {{INT32_MAX - 10, INT32_MAX - 10}, {0, 0, 0, 0}},
    };
    COffscreen buffer;
    ASSERT_EQ(buffer.Create(300, 200, 32), resOK);
    Number(buffer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.h);
        CImage image(CImCreation(1024, 768));
        ASSERT_TRUE(image.Fill(0));
        ASSERT_EQ(buffer.CopyInto(image, c.position), resOK);
        int64_t written = 0;
        for (int32_t r = 0; r < 768; ++r) {
            for (int32_t col = 0; col < 1024; ++col) {
                CImVector p = Pixel(image, r, col);
                bool inside = r >= c.written.top && r < c.written.bottom && col >= c.written.left && col < c.written.right;
                if (inside) {
                    ASSERT_EQ(p, At(r - c.position.v, col - c.position.h)) << r << "," << col;
                    ++written;
                } else {
                    ASSERT_EQ(p, 0u) << r << "," << col;
                }
            }
        }
        // Ties the pixels visited to the table: 300 x 200 = 60000 in the first case and 0 in the
        // last two.
        EXPECT_EQ(written, static_cast<int64_t>(c.written.Width()) * c.written.Height());
    }
}

TEST_F(OffscreenTest, CopyIntoHonoursTheImagesOriginAndBounds) {
    COffscreen buffer;
    ASSERT_EQ(buffer.Create(10, 10, 32), resOK);
    Number(buffer);
    CImage image(CImCreation(10, 10));
    image.Fill(0);
    image.SetOrigin(ImPoint{100, 100});
    image.SetBounds(MakeRect(0, 0, 5, 10));  // global rows 100..104
    // The position is global. Image row 0, column 2 is global row 100, column 102, which is buffer
    // row 100 - 98 = 2, column 102 - 102 = 0.
    ASSERT_EQ(buffer.CopyInto(image, ImPoint{102, 98}), resOK);
    EXPECT_EQ(Pixel(image, 0, 2), At(2, 0));
    EXPECT_EQ(Pixel(image, 4, 9), At(6, 7));
    // Row 5 is within the image and covered by the buffer, but outside the bounds. Column 1 in the
    // next check is one to the left of the buffer.
    EXPECT_EQ(Pixel(image, 5, 2), 0u);
    EXPECT_EQ(Pixel(image, 0, 1), 0u);
}

// 640 x 480 and 1024 x 768 are both 4:3, so the fitted size is the whole image, and a single pixel
// of the strip colour would be an error.
TEST_F(OffscreenTest, FitIntoFillsAScreenOfTheSameShapeWithNoStrips) {
    COffscreen buffer;
    ASSERT_EQ(buffer.Create(640, 480, 32), resOK);
    for (int32_t i = 0; i < 640 * 480; ++i) reinterpret_cast<CImVector*>(buffer.bits)[i] = 0x00336699u;
    CImage image(CImCreation(1024, 768));
    image.Fill(0x00FF0000u);
    ASSERT_EQ(buffer.FitInto(image, true, 0x0000FF00u), resOK);
    EXPECT_EQ(image.Bounds(), image.Extent());
    for (int32_t r = 0; r < 768; ++r) {
        for (int32_t c = 0; c < 1024; ++c) ASSERT_EQ(Pixel(image, r, c), 0x00336699u) << r << "," << c;
    }
}

TEST_F(OffscreenTest, FitIntoCentresAndPaintsTheStrips) {
    COffscreen buffer;
    ASSERT_EQ(buffer.Create(100, 100, 32), resOK);
    // A flat index works because 32-bit rows have no padding: 300 pixels take 1200 bytes.
    for (int32_t i = 0; i < 100 * 100; ++i) reinterpret_cast<CImVector*>(buffer.bits)[i] = 0x00112233u;
    CImage image(CImCreation(400, 200));
    image.Fill(0);
    ASSERT_EQ(buffer.FitInto(image, true, 0x00ABCDEFu), resOK);
    // The square grows to 200 x 200, so its left edge is 400 / 2 - 200 / 2 = 100. The checks below
    // take the columns on either side of both edges.
    EXPECT_EQ(image.Bounds(), MakeRect(0, 100, 200, 300));
    EXPECT_EQ(Pixel(image, 100, 99), 0x00ABCDEFu);
    EXPECT_EQ(Pixel(image, 100, 100), 0x00112233u);
    EXPECT_EQ(Pixel(image, 100, 299), 0x00112233u);
    EXPECT_EQ(Pixel(image, 100, 300), 0x00ABCDEFu);
}

TEST_F(OffscreenTest, OnePixelBuffersAndTinyAreasAreSafe) {
    // Fitted into 300 x 300: a side of more than 2 pixels must be drawn;
    // 9 only where the fitted picture would be 2 pixels or fewer across.
    struct Case {
        int32_t width, height;
        ResultCode result;
        ImRect bounds;  // of the fitted picture, when drawn
    };
    // The short side is 300 / 50 = 6 for 1 x 50 and 3 for 1 x 100. For 1 x 200 it is 1.5, which
    // rounds to 2 and is refused.
    const Case cases[] = {
        {1, 1, resOK, MakeRect(0, 0, 300, 300)},
        {1, 50, resOK, MakeRect(0, 147, 300, 153)},      // 6 x 300
        {50, 1, resOK, MakeRect(147, 0, 153, 300)},      // 300 x 6
        {1, 100, resOK, MakeRect(0, 149, 300, 152)},     // 3 x 300
        {1, 200, resNoMemory, ImRect{}},                 // 2 x 300
        {200, 1, resNoMemory, ImRect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        COffscreen buffer;
        ASSERT_EQ(buffer.Create(c.width, c.height, 32), resOK);
        for (int32_t i = 0; i < c.width * c.height; ++i) reinterpret_cast<CImVector*>(buffer.bits)[i] = 0x00445566u;
        CImage image(CImCreation(300, 300));
        image.Fill(0);
        ASSERT_EQ(buffer.FitInto(image, true, 0x00010203u), c.result);
        if (c.result != resOK) {
            continue;
        }
        const ImRect b = image.Bounds();
        EXPECT_EQ(b, c.bounds);
        // Mismatches are counted, so a bad case gives one failure instead of up to 90000.
        int wrong = 0;
        for (int32_t r = 0; r < 300; ++r) {
            for (int32_t col = 0; col < 300; ++col) {
                const bool inside = r >= b.top && r < b.bottom && col >= b.left && col < b.right;
                wrong += Pixel(image, r, col) != (inside ? 0x00445566u : 0x00010203u);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    COffscreen buffer;
    ASSERT_EQ(buffer.Create(10, 10, 32), resOK);
    // The minimum concerns the fitted size, not the buffer: 10 x 10 into 2 x 2 is refused as well.
    CImage tiny(CImCreation(2, 2));
    EXPECT_EQ(buffer.FitInto(tiny, false, 0), resNoMemory);
}

}  // namespace
