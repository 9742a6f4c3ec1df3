/*
 * Checks that drawing through a plat::DrawContext changes a window's backing image at once, is
 * clipped to the window and turns down bad arguments. The fixture makes a main window with a 1024
 * x 768 child; the tests draw into the child and read single pixels back from its backing. Where
 * later erasing would disturb the result, a test first calls Drain, since the first paint of a new
 * window clears it.
 */
#include <vector>

#include "platform/qt/qt_widgets.h"
#include "qt_test_env.h"

namespace qttest {
namespace {

class QtDrawing : public QtDesk {
protected:
    void SetUp() override {
        QtDesk::SetUp();
        main_ = MakeMainWindow(&NewRecorder());
        image_ = MakeChild(main_, &NewRecorder(), 0, 0, 1024, 768);
        ASSERT_NE(image_, nullptr);
    }
    // Reads the image behind the child window, not the screen. The top byte is masked off because
    // the fourth byte of a drawn pixel has no meaning.
    uint32_t Backing(int x, int y) {
        return Backend().Resolve(image_)->client->Backing().pixel(x, y) & 0xFFFFFFu;
    }
    plat::Window main_ = nullptr;
    plat::Window image_ = nullptr;
};

TEST_F(QtDrawing, RowsDrawnOneByOneLandInTheWindowAtOnce) {
    // A 64 x 16 picture whose row r is the colour r * 0x010203.
    const int width = 64, height = 16, stride = width * 4 + 8;
    // A row takes 64 * 4 + 8 = 264 bytes. The eight spare ones would shift the picture if the
    // stride were ignored.
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            uint8_t* p = &pixels[static_cast<size_t>(r) * stride + c * 4];
            p[0] = static_cast<uint8_t>(3 * r);   // blue
            p[1] = static_cast<uint8_t>(2 * r);   // green
            p[2] = static_cast<uint8_t>(r);       // red
            p[3] = 0;                             // means nothing
        }
    }
    plat::DrawContext dc = plat::GetDrawContext(image_);
    ASSERT_NE(dc, nullptr);
    for (int r = 0; r < height; ++r) {
        ASSERT_EQ(plat::DrawRows(dc, 100, 200 + r, width, 1, &pixels[static_cast<size_t>(r) * stride],
                                 stride),
                  1);
        // Already there: no paint message needed for it.
        EXPECT_EQ(Backing(100, 200 + r), static_cast<uint32_t>(r * 0x010203));
        // 163 is the last column: 100 + 64 - 1.
        EXPECT_EQ(Backing(163, 200 + r), static_cast<uint32_t>(r * 0x010203));
        if (r + 1 < height) {
            // The row below must still be untouched. Row 0 is black like the empty window, so
            // drawing shows from row 1 on.
            EXPECT_EQ(Backing(100, 201 + r), 0u) << "row " << r + 1 << " drawn early";
        }
    }
    EXPECT_EQ(Backing(99, 200), 0u);
    EXPECT_EQ(Backing(164, 200), 0u);
    plat::ReleaseDrawContext(image_, dc);
}

// Readying a run of draws paints what is there already and nothing else.
TEST_F(QtDrawing, ReadyingDrawsChangesNothingOnScreen) {
    Drain();   // the first paint (of a new window) erases all of it
    std::vector<uint32_t> red(1024, 0x00C02010u);
    plat::DrawContext dc = plat::GetDrawContext(image_);
    ASSERT_EQ(plat::DrawRows(dc, 0, 0, 1024, 1, reinterpret_cast<const uint8_t*>(red.data()), 4096), 1);
    QWidget* host = Backend().Resolve(main_)->host;
    // Grabbed before and after PrepareDrawing, so the whole window is compared and not just two
    // pixels.
    const QImage before = host->grab().toImage();
    plat::PrepareDrawing(dc);
    EXPECT_EQ(host->grab().toImage(), before);
    EXPECT_EQ(Backing(0, 0), 0xC02010u);
    EXPECT_EQ(Backing(0, 1), 0u);
    plat::ReleaseDrawContext(image_, dc);
}

TEST_F(QtDrawing, BlocksAreClippedToTheWindowAndBadArgumentsRefused) {
    std::vector<uint32_t> block(10 * 10, 0x00FF8040u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
    plat::DrawContext dc = plat::GetDrawContext(image_);
    // Only the 5 x 5 corner up to (1023, 767) lies inside, yet the result is the 10 rows asked
    // for: clipping is not an error.
    EXPECT_EQ(plat::DrawRows(dc, 1019, 763, 10, 10, bytes, 40), 10);
    EXPECT_EQ(Backing(1023, 767), 0xFF8040u);
    // Covers -5 to 4 in both directions, so (4, 4) is the last pixel drawn and (5, 5) stays black.
    EXPECT_EQ(plat::DrawRows(dc, -5, -5, 10, 10, bytes, 40), 10);
    EXPECT_EQ(Backing(0, 0), 0xFF8040u);
    EXPECT_EQ(Backing(5, 5), 0u);
    EXPECT_EQ(plat::DrawRows(dc, 5000, 5000, 10, 10, bytes, 40), 10);   // wholly outside
    // Ten pixels need 40 bytes a row, so 39 is refused. A width of 0, further down, is merely
    // nothing to do and gives 0.
    EXPECT_EQ(plat::DrawRows(dc, 0, 0, 10, 10, bytes, 39), -1);          // stride too short
    EXPECT_EQ(plat::DrawRows(dc, 0, 0, 10, 10, nullptr, 40), -1);
    EXPECT_EQ(plat::DrawRows(dc, 0, 0, 0, 10, bytes, 40), 0);
    plat::ReleaseDrawContext(image_, dc);
    EXPECT_EQ(plat::DrawRows(dc, 0, 0, 10, 10, bytes, 40), -1);          // released
}

TEST_F(QtDrawing, PaintWithEraseClearsTheUpdateAreaOnly) {
    Drain();   // the first paint (of a new window) erases all of it
    std::vector<uint32_t> white(1024, 0x00FFFFFFu);
    plat::DrawContext dc = plat::GetDrawContext(image_);
    for (int y = 0; y < 50; ++y) {
        plat::DrawRows(dc, 0, y, 1024, 1, reinterpret_cast<const uint8_t*>(white.data()), 4096);
    }
    plat::ReleaseDrawContext(image_, dc);
    Drain();
    // Reaches far past the right edge, so the area must be cut to the window; rows 0 to 9 are
    // erased and row 20 keeps its white.
    plat::WinRect band{0, 0, 20000, 10};
    plat::InvalidateRect(image_, &band, true);
    Drain();   // the default procedure validates (and erases)
    EXPECT_EQ(Backing(500, 5), 0u);
    EXPECT_EQ(Backing(500, 20), 0xFFFFFFu);
}

TEST_F(QtDrawing, BitmapsAreZeroedBuffersOfTheirSize) {
    uint8_t* bits = nullptr;
    plat::Bitmap bitmap = plat::CreateBitmap32(300, 200, &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[300 * 200 * 4 - 1], 0);
    plat::DeleteBitmap(bitmap);
    // A refused size must also set the pointer to null, so the address from the first bitmap does
    // not linger in it.
    EXPECT_EQ(plat::CreateBitmap32(0, 10, &bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    // 100000 x 100000 pixels of 4 bytes come to 40,000,000,000 bytes, more than 32 bits can count.
    EXPECT_EQ(plat::CreateBitmap32(100000, 100000, &bits), nullptr);
}

}  // namespace
}  // namespace qttest
