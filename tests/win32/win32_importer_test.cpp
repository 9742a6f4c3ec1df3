// The importer on the Windows Imaging Component through the program's
// importer front, on the in-memory desktop (the importer needs no window).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/importer_limits.h"
#include "platform/win32/win32_importer.h"
#include "readers/importer.h"
#include "support/hostile_files.h"
#include "support/picture_builders.h"
#include "support/png_fixture.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::EncodePng;
using testing_support::WriteWholeFile;

// Red, blue / green, white quadrants of a w x h picture, as 0xRRGGBB.
std::vector<uint32_t> Quadrants(int w, int h) {
    // Rows run from the top and the halves use whole-number division: at 6 x 4, columns 0 to 2 are
    // left and rows 0 and 1 are top, so pixel 0 is red and pixel 3 is blue.
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(x < w / 2 ? (y < h / 2 ? 0xFF0000u : 0x00FF00u)
                                       : (y < h / 2 ? 0x0000FFu : 0xFFFFFFu));
    return pixels;
}

std::vector<uint8_t> PngOf(int w, int h, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> rgb;
    // The casts keep the low eight bits after each shift, so 0xC86432 becomes the bytes 200, 100,
    // 50.
    for (uint32_t p : pixels) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return EncodePng(w, h, 3, rgb);
}

class WicImporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.ok());
        // The importer has to be on the desktop before StartQuickTime, which is what starts it.
        // The start here is paired with the stop in TearDown, so a test must leave the count of
        // starts as it found it.
        folder_.desk().SetImporter(CreateWin32Importer());
        ASSERT_TRUE(StartQuickTime());
    }
    void TearDown() override { StopQuickTime(); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder_.PathOf(name);
        EXPECT_TRUE(WriteWholeFile(path, bytes.data(), bytes.size())) << name;
        return path;
    }
    // Draws through the front into a buffer with a wider stride than needed
    // and returns the pixels without their fourth byte; `fourth` gets the
    // fourth byte of the first pixel.
    std::vector<uint32_t> Draw(const std::string& path, int width, int height, bool* ok,
                               uint32_t* fourth = nullptr) {
        // Three spare words per row show whether the stride is honoured: at width 6, row 1 begins
        // at word 9, and an importer that assumed packed rows would write it at word 6.
        const int strideWords = width + 3;
        // The filler marks pixels that were not drawn. With the top byte masked off below it reads
        // 0x345678, the value the failure tests look for.
        std::vector<uint32_t> buffer(static_cast<size_t>(strideWords) * height, 0x12345678u);
        *ok = DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), width, height,
                                strideWords * 4, nullptr, path.c_str());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(buffer[y * strideWords + x] & 0xFFFFFFu);
        // Windows is little-endian, so the fourth byte in memory is the top byte of the word.
        if (fourth != nullptr) *fourth = buffer[0] >> 24;
        ReleaseQuickTimeDrawing();
        return pixels;
    }

    testing_support::FakeProgramFolder folder_;
};

TEST_F(WicImporterTest, PngAndTiffReportTheirSizeAndDrawTheirPixels) {
    // Four different corners reveal a picture drawn upside down or mirrored, and also red and blue
    // exchanged.
    const std::vector<uint32_t> picture = Quadrants(6, 4);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a.png", PngOf(6, 4, picture)},
        {"b.TIF", testing_support::RgbTiff(6, 4, picture)},
        {"c.tiff", testing_support::RgbTiff(6, 4, picture)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.bytes);
        plat::WinRect bounds;
        ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
        EXPECT_EQ(bounds, (plat::WinRect{0, 0, 6, 4}));
        bool ok = false;
        uint32_t fourth = 0;
        EXPECT_EQ(Draw(path, 6, 4, &ok, &fourth), picture);
        EXPECT_TRUE(ok);
        EXPECT_EQ(fourth, 0xFFu);
    }
}

TEST_F(WicImporterTest, GifDrawsItsPaletteColours) {
    // The second row repeats the first backwards, and no pixel uses the black entry 0, so an index
    // off by one or rows in the wrong order would change the result.
    const std::string path = Write(
        "g.gif", testing_support::IndexedGif(3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                                             {1, 2, 3, 3, 2, 1}));
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 3, 2}));
    bool ok = false;
    EXPECT_EQ(Draw(path, 3, 2, &ok),
              (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000}));
    EXPECT_TRUE(ok);
}

TEST_F(WicImporterTest, TransparentPixelsComeOutOverBlack) {
    const std::string path =
        Write("t.png", EncodePng(2, 1, 4, {255, 255, 255, 0, 200, 100, 50, 255}));
    bool ok = false;
    // The first pixel is white with alpha 0 and comes out black; the second has alpha 255 and
    // keeps its 200, 100, 50, which is 0xC86432.
    EXPECT_EQ(Draw(path, 2, 1, &ok), (std::vector<uint32_t>{0x000000, 0xC86432}));
    EXPECT_TRUE(ok);
}

TEST_F(WicImporterTest, FilesNoDecoderReadsFailCleanly) {
    const std::vector<uint8_t> png = PngOf(64, 64, Quadrants(64, 64));
    ASSERT_TRUE(testing_support::MakeFolder(folder_.PathOf("folder.png")));
    // Two claimed sizes break the limit on a side, but big.png does not: 8193 x 8192 is 67117056
    // pixels, 8192 more than 64 x 1024 x 1024, so it is refused for its area alone.
    const std::string cases[] = {
        Write("garbage.png", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}),
        Write("empty.png", {}),
        Write("huge.png", testing_support::ClaimingPng(100000, 100000)),
        Write("wide.png", testing_support::ClaimingPng(32769, 1)),
        Write("big.png", testing_support::ClaimingPng(8193, 8192)),   // one row over 64 M pixels
        Write("png-inside.gif", png),     // no sniffing into another decoder
        Write("png-inside.tif", png),
        Write("picture.xyz", png),        // no decoder for the extension
        Write("noextension", png),
        Write("picture.pct", png),        // a type the component has no decoder for
        Write("picture.sgi", png),
        folder_.PathOf("missing.png"),
        folder_.PathOf("folder.png"),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // The odd starting values show that a failed call leaves the caller's rectangle as it was.
        plat::WinRect bounds{1, 2, 3, 4};
        EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
        EXPECT_EQ(bounds, (plat::WinRect{1, 2, 3, 4}));
        bool ok = true;
        EXPECT_EQ(Draw(path, 4, 4, &ok), std::vector<uint32_t>(16, 0x345678u));
        EXPECT_FALSE(ok);
    }
}

// Pictures one pixel thick reach the limit on a side while their area stays tiny, so the limit on
// the number of pixels plays no part. Both directions are tried, since width and height could be
// checked differently.
TEST_F(WicImporterTest, ASideOfMoreThan32768PixelsIsRefused) {
    // Whole pictures, so that only the program's limit can refuse them.
    const struct {
        int width;
        int height;
        bool accepted;
    } cases[] = {{32768, 1, true}, {1, 32768, true}, {32769, 1, false}, {1, 32769, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The cast comes before the multiplication so that the count is worked out as a size_t.
        // Each case overwrites the same file.
        const std::string path =
            Write("edge.png", PngOf(c.width, c.height, std::vector<uint32_t>(size_t(c.width) * c.height, 0x102030)));
        plat::WinRect bounds{};
        EXPECT_EQ(GetQuickTimeBounds(bounds, path.c_str()), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(bounds, (plat::WinRect{0, 0, c.width, c.height}));
        }
    }
}

TEST_F(WicImporterTest, ATruncatedPictureDoesNotDrawAndLeavesTheBufferAlone) {
    std::vector<uint32_t> noise;
    uint32_t seed = 1;
    // Noise hardly compresses, so half of the file really lacks a good part of the pixels. The
    // fixed seed gives the same picture on each run, the unsigned arithmetic wraps by definition,
    // and the shift leaves 24 bits for the colour.
    for (int i = 0; i < 200 * 200; ++i) noise.push_back((seed = seed * 1664525u + 1013904223u) >> 8);
    for (const auto& [name, whole] :
         {std::pair<const char*, std::vector<uint8_t>>{"cut.png", PngOf(200, 200, noise)},
          {"cut.tif", testing_support::RgbTiff(200, 200, noise)}}) {
        SCOPED_TRACE(name);
        const std::string path =
            Write(name, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
        bool ok = true;
        // All 40000 pixels must still be filler: rows decoded before the cut may not reach the
        // caller's buffer when the drawing as a whole fails.
        EXPECT_EQ(Draw(path, 200, 200, &ok), std::vector<uint32_t>(200 * 200, 0x345678u));
        EXPECT_FALSE(ok);
    }
}

TEST_F(WicImporterTest, PathsPastTheClassicLimitAreReadUpToTheProgramsOwn) {
    // The file itself has a short name; only the path that names it is long.
    const std::string path = Write("q.png", PngOf(2, 2, Quadrants(2, 2)));
    // Each "/." adds two characters and stays in the same folder. The loop leaves 293 or 294
    // characters unless the folder is longer already, and the six of "/q.png" bring the path to
    // 299 or 300.
    std::string longPath = folder_.folder();
    while (longPath.size() + 2 + 5 < 300) longPath += "/.";
    longPath += "/q.png";
    // With its ending zero, a path of 259 characters just fills the 260 of MAX_PATH.
    ASSERT_GT(longPath.size(), 259u);
    plat::WinRect bounds;
    EXPECT_TRUE(GetQuickTimeBounds(bounds, longPath.c_str()));
    bool ok = false;
    Draw(longPath, 2, 2, &ok);
    EXPECT_TRUE(ok);

    // The loop stops as soon as six more characters would pass the limit, so the finished path is
    // normally over it by only one or two.
    std::string tooLong = folder_.folder();
    while (tooLong.size() + 6 <= plat::kImporterMaxPathLength) tooLong += "/.";
    tooLong += "/q.png";
    ASSERT_GT(tooLong.size(), plat::kImporterMaxPathLength);
    EXPECT_FALSE(GetQuickTimeBounds(bounds, tooLong.c_str()));
    ok = true;
    Draw(tooLong, 2, 2, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(WicImporterTest, ABufferTooSmallForItsWidthIsRefused) {
    const std::string path = Write("q.png", PngOf(4, 4, Quadrants(4, 4)));
    std::vector<uint32_t> buffer(16);
    // Four pixels of four bytes need 16 bytes a row, and 12 hold only three. The last call differs
    // from this one in the stride alone, so the refusal is due to that.
    EXPECT_FALSE(DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), 4, 4, 12, nullptr,
                                   path.c_str()));
    EXPECT_FALSE(DrawWithQuickTime(nullptr, 4, 4, 16, nullptr, path.c_str()));
    EXPECT_TRUE(DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), 4, 4, 16, nullptr,
                                  path.c_str()));
}

TEST_F(WicImporterTest, AfterTheLastStopNothingIsRead) {
    const std::string path = Write("q.png", PngOf(2, 2, Quadrants(2, 2)));
    // SetUp made the first start, so this is the second. One stop leaves the importer running, and
    // the next one brings the count to zero and ends it.
    ASSERT_TRUE(StartQuickTime());   // counted: the importer itself starts once
    StopQuickTime();
    plat::WinRect bounds;
    EXPECT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    StopQuickTime();
    EXPECT_FALSE(IsQuickTimeAvailable());
    EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
    // This start also restores the count that the stop in TearDown takes down.
    EXPECT_TRUE(StartQuickTime());   // and it starts again
    EXPECT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
}

// Every hostile importer file fails or gives a size within the limits; the
// small ones that give a size are drawn too.
TEST_F(WicImporterTest, HostileFilesFailOrStayInsideTheLimits) {
    for (const testing_support::HostileFile& file : testing_support::HostileImportFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = Write(file.name, file.bytes);
        plat::WinRect bounds;
        if (GetQuickTimeBounds(bounds, path.c_str())) {
            // The rectangle begins at 0, 0, so right and bottom are the width and height.
            EXPECT_TRUE(plat::ImporterSizeAcceptable(bounds.right, bounds.bottom));
            // One side is widened first so that the product cannot overflow an int even if the
            // check above has failed, since EXPECT does not end the test. The bound is 16777216
            // pixels, a buffer of 64 MiB.
            if (int64_t{bounds.right} * bounds.bottom <= 4096 * 4096) {
                std::vector<uint8_t> bits(size_t(bounds.right) * size_t(bounds.bottom) * 4);
                // The result is not checked, because a file with a believable size may still have
                // broken pixels; the call only has to return without writing outside the buffer.
                DrawWithQuickTime(bits.data(), bounds.right, bounds.bottom, bounds.right * 4, nullptr,
                                  path.c_str());
                ReleaseQuickTimeDrawing();
            }
        }
    }
}

}  // namespace
