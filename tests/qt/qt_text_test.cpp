/*
 * Checks how text is measured and drawn through plat::MeasureText and plat::RenderText, with a
 * framed pixel buffer as the target. SetUp paints the buffer anew for each test, and Render hands
 * over only the part inside the frame. The tests then read pixels back with At and use FrameChange
 * to find drawing that left its area.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "qt_test_env.h"

namespace qttest {
namespace {

class QtText : public QtDesk {
protected:
    // A 200 x 60 black buffer with a 4-pixel frame of 0x123456 around the
    // 192 x 52 part the text is given, and a row stride wider than needed.
    static constexpr int kWidth = 200, kHeight = 60, kStride = kWidth * 4 + 16, kFrame = 4;
    void SetUp() override {
        QtDesk::SetUp();
        // 816 bytes a row times 60 rows. The last 16 bytes of a row belong to no pixel, so
        // FrameChange does not look at them.
        pixels_.assign(static_cast<size_t>(kStride) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool frame = x < kFrame || y < kFrame || x >= kWidth - kFrame || y >= kHeight - kFrame;
                Set(x, y, frame ? 0x123456u : 0u);
            }
        }
    }
    // Bytes are stored blue, green, red: 0x123456 lies as 56 34 12. The fourth byte is left out,
    // so whatever drawing puts there cannot fail a comparison.
    uint32_t At(int x, int y) const {
        const uint8_t* p = &pixels_[static_cast<size_t>(y) * kStride + static_cast<size_t>(x) * 4];
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    void Set(int x, int y, uint32_t rgb) {
        uint8_t* p = &pixels_[static_cast<size_t>(y) * kStride + static_cast<size_t>(x) * 4];
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
    }
    // Where the frame outside the text's buffer changed; empty when nowhere.
    std::string FrameChange() const {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool frame = x < kFrame || y < kFrame || x >= kWidth - kFrame || y >= kHeight - kFrame;
                if (frame && At(x, y) != 0x123456u) {
                    return std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
        return std::string();
    }
    bool Render(const std::string& text, int32_t x, int32_t y) {
        // The inner part starts at byte 4 * 816 + 16 = 3280. Text positions count from there: 6, 6
        // is pixel 10, 10 of the whole buffer.
        uint8_t* inner = &pixels_[static_cast<size_t>(kFrame) * kStride + kFrame * 4];
        return plat::RenderText(text, 24, 0xF2F2F2, inner, kWidth - 2 * kFrame, kHeight - 2 * kFrame, kStride, x, y);
    }
    std::vector<uint8_t> pixels_;
};

TEST_F(QtText, MeasuresGrowWithTheTextAndTheSize) {
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0, w3 = 0, h3 = 0;
    ASSERT_TRUE(plat::MeasureText("photo", 24, &w1, &h1));
    ASSERT_TRUE(plat::MeasureText("photo.jpg", 24, &w2, &h2));
    ASSERT_TRUE(plat::MeasureText("photo.jpg", 48, &w3, &h3));
    EXPECT_GT(w1, 20);
    EXPECT_GT(w2, w1);
    EXPECT_EQ(h1, h2);
    EXPECT_GE(h1, 24);
    // Half as much again, not double, leaves room for rounding in the font's sizes.
    EXPECT_GT(w3, w2 * 3 / 2);
    EXPECT_GT(h3, h2 * 3 / 2);
    EXPECT_FALSE(plat::MeasureText("x", 0, &w1, &h1));
    EXPECT_FALSE(plat::MeasureText("x", 24, nullptr, &h1));
}

TEST_F(QtText, TextIsDrawnLightInsideTheBufferAndNowhereElse) {
    ASSERT_TRUE(Render("Beach.jpg", 6, 6));
    int light = 0, grey = 0;
    for (int y = kFrame; y < kHeight - kFrame; ++y) {
        for (int x = kFrame; x < kWidth - kFrame; ++x) {
            const uint32_t pixel = At(x, y);
            if (pixel == 0xF2F2F2u) ++light;
            else if (pixel != 0) ++grey;  // smoothed edges
            // Only greys of the text's colour: never another hue.
            const uint32_t r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            EXPECT_TRUE(r == g && g == b) << x << "," << y << " is " << std::hex << pixel;
        }
    }
    // Low bounds, so that the shapes of the font in use do not matter.
    EXPECT_GT(light, 60);
    EXPECT_GT(grey, 0);
    EXPECT_EQ(FrameChange(), "");
}

TEST_F(QtText, TextReachingPastTheBufferIsClipped) {
    const std::string line = "a name far too long to fit in this little buffer.jpg";
    ASSERT_TRUE(Render(line, 100, 30));
    EXPECT_EQ(FrameChange(), "");
    int light = 0;
    // Column 104 is the text's x of 100 plus the frame, and row 50 lies 16 rows below its y of 30.
    // A line at least 24 high from there also passes the bottom at 52, so both edges clip.
    for (int x = 104; x < kWidth - kFrame; ++x) light += At(x, 50) != 0;
    EXPECT_GT(light, 0) << "nothing drawn where the line starts";
    EXPECT_FALSE(plat::RenderText("x", 24, 0xFFFFFF, nullptr, 10, 10, 40, 0, 0));
    // Ten pixels of four bytes need a stride of 40.
    EXPECT_FALSE(plat::RenderText("x", 24, 0xFFFFFF, pixels_.data(), 10, 10, 39, 0, 0));  // stride too short
}

}  // namespace
}  // namespace qttest
