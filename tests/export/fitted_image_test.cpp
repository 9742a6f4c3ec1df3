/*
 * Checks how pictures are fitted into a box while they are read. The first test takes JPEG files
 * along two routes, whole decode then scaling, and ReadFittedImage directly, and demands identical
 * output files. The others cover refused sources, the size arithmetic of FittedPictureSize, and
 * BMP rows passed in through a row source. Files go into a scratch folder made anew in the tests
 * that need one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/fitted_jpeg_writer.h"
#include "foundation/deleter.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"
#include "picture/row_source.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/program_folder.h"

namespace {

using testing_support::EncodeJpeg;
using testing_support::FakeProgramFolder;
using testing_support::JpegKind;
using testing_support::JpegOptions;
using testing_support::MakeColourfulRgb;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

CFileSp SpecOf(const std::string& path) {
    CFileSp spec;
    spec.Set(path.c_str());
    return spec;
}

// The export's pictures read straight into their fitted size give the very
// files that decoding the whole picture and then scaling it gives: large
// pictures streamed through the box average, the rest decoded whole.
TEST(FittedImageTest, ReadsTheSameFittedPictureAsTheWholeDecodeWould) {
    FakeProgramFolder folder;
    // The sizes cover an exact reduction (1200 to 300 is a factor of 4), uneven ones (3001x1999,
    // 601x401), very flat and very narrow pictures, and small ones that must grow: 100x50 becomes
    // 300x150.
    struct Case {
        int width, height;
        bool progressive;
    } cases[] = {
        {1200, 800, false},  {1200, 800, true}, {3001, 1999, false}, {7000, 12, false},
        {12, 5000, true},    {601, 401, false}, {450, 300, false},   {100, 50, false},
        {1, 1, false},       {2000, 2, false},
    };
    for (const Case& c : cases) {
        // Puts the size into failure messages from this pass. The ASSERTs below leave the whole
        // test, so sizes after a failing one are not tried.
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << (c.progressive ? " progressive" : ""));
        JpegOptions options;
        options.progressive = c.progressive;
        const std::vector<uint8_t> bytes =
            EncodeJpeg(MakeColourfulRgb(c.width, c.height, 3), c.width, c.height, JpegKind::Rgb, options);
        // The p keeps the two 1200x800 cases from sharing source and output names.
        const std::string tag = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                (c.progressive ? "p" : "");
        const std::string source = folder.PathOf(tag + ".jpg");
        ASSERT_TRUE(WriteWholeFile(source, bytes.data(), bytes.size()));

        CImage* decoded = nullptr;
        // Takes the pointer's address, because the pointer is still null here and is filled in by
        // the read below. The picture is then released on leaving the pass, also when an ASSERT
        // returns early.
        CDeleter<CImage*> releaseDecoded(&decoded);
        ASSERT_EQ(ReadSourceImage(&decoded, SpecOf(source)), resOK);
        // With false the writer scales the picture into the box itself; the second call passes
        // true, because its picture already has the fitted size.
        ASSERT_EQ(WriteFittedJpeg(SpecOf(folder.PathOf(tag + "-whole.jpg")), 300, 200, *decoded, false), resOK);

        CImage* fitted = nullptr;
        CDeleter<CImage*> releaseFitted(&fitted);
        ASSERT_EQ(ReadFittedImage(&fitted, SpecOf(source), 300, 200), resOK);
        ASSERT_TRUE(fitted->width == 300 || fitted->height == 200 || fitted->width == 2 || fitted->height == 2);
        ASSERT_EQ(WriteFittedJpeg(SpecOf(folder.PathOf(tag + "-streamed.jpg")), 300, 200, *fitted, true), resOK);

        std::string whole, streamed;
        ASSERT_TRUE(ReadWholeFile(folder.PathOf(tag + "-whole.jpg"), whole));
        ASSERT_TRUE(ReadWholeFile(folder.PathOf(tag + "-streamed.jpg"), streamed));
        // Two empty files would also compare equal, so this has to come first.
        ASSERT_FALSE(whole.empty());
        // Both files come from the same writer, so a difference in bytes points to a difference in
        // pixels or size.
        EXPECT_EQ(streamed, whole);
    }
}

TEST(FittedImageTest, UnreadableSourcesAreRefusedAsBefore) {
    FakeProgramFolder folder;
    const std::string text = folder.PathOf("notes.jpg");
    ASSERT_TRUE(WriteWholeFile(text, "hello", 5));
    CImage* fitted = nullptr;
    CDeleter<CImage*> release(&fitted);
    EXPECT_EQ(ReadFittedImage(&fitted, SpecOf(text), 300, 200), resBadImage);
    // A file that does not exist gives resNoMemory, not a file error; code that tells the cases
    // apart has to expect this.
    EXPECT_EQ(ReadFittedImage(&fitted, SpecOf(folder.PathOf("missing.jpg")), 300, 200), resNoMemory);
    // The file is unreadable as well, so the result shows that the null pointer is reported ahead
    // of the bad image.
    EXPECT_EQ(ReadFittedImage(nullptr, SpecOf(text), 300, 200), resBadParameter);
}

// A web show's box only ever shrinks a picture: one that fits keeps its
// size, a larger one gets the largest size of its shape inside.
TEST(FittedImageTest, NeverEnlargeKeepsPicturesThatFit) {
    // The smaller of the two side ratios decides. For 3000x2000 they are 0.64 and 0.54, giving
    // 1620x1080. 1921x10 comes to a height of 9.99, which is rounded to 10, and 1x5000 to a width
    // of 0.216, which is raised to the minimum of 2. With kEnlarge, 1000x500 grows by 1.92 to
    // 1920x960.
    struct Case {
        int32_t width, height;
        FitGrowth growth;
        int32_t fittedWidth, fittedHeight;
    } cases[] = {
        {3000, 2000, FitGrowth::kNeverEnlarge, 1620, 1080}, {1000, 500, FitGrowth::kNeverEnlarge, 1000, 500},
        {1920, 1080, FitGrowth::kNeverEnlarge, 1920, 1080}, {4000, 1000, FitGrowth::kNeverEnlarge, 1920, 480},
        {1000, 2000, FitGrowth::kNeverEnlarge, 540, 1080},  {1921, 10, FitGrowth::kNeverEnlarge, 1920, 10},
        {1, 5000, FitGrowth::kNeverEnlarge, 2, 1080},       {1000, 500, FitGrowth::kEnlarge, 1920, 960},
    };
    for (const Case& c : cases) {
        int32_t width = 0, height = 0;
        FittedPictureSize(1920, 1080, c.width, c.height, c.growth, &width, &height);
        EXPECT_EQ(width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fittedHeight) << c.width << "x" << c.height;
    }
}

// Through a BMP row source: a picture that fits comes through pixel for
// pixel, a larger one is reduced into the box.
TEST(FittedImageTest, ReadsBmpRowsIntoTheBoxWithoutEnlarging) {
    FakeProgramFolder folder;
    // 40x30 lies inside the 60x60 box and keeps its size; 90x30 is reduced by 2/3 to 60x20.
    for (const int32_t width : {40, 90}) {
        testing_support::BmpBuilder builder(width, 30, 24);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // Red is x * 2 and green y * 8. At most they reach 178 and 232, so neither spills
                // into the neighbouring byte.
                builder.Pixel(x, y, static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 8) << 8 | 0x40);
            }
        }
        const std::vector<uint8_t> bytes = builder.Build();
        const std::string path = folder.PathOf("w" + std::to_string(width) + ".bmp");
        ASSERT_TRUE(WriteWholeFile(path, bytes.data(), bytes.size()));
        CBmpRowSource rows(SpecOf(path));
        CImage* fitted = nullptr;
        CDeleter<CImage*> release(&fitted);
        ASSERT_EQ(ReadFittedImage(&fitted, rows, 60, 60, FitGrowth::kNeverEnlarge), resOK);
        if (width == 40) {
            ASSERT_EQ(fitted->width, 40);
            ASSERT_EQ(fitted->height, 30);
            // rowBytes counts bytes, so the offset is added before the cast to pixels. Row 7,
            // column 5 was built with green 7 * 8 = 56 and red 5 * 2 = 10.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(fitted->data + 7 * fitted->rowBytes);
            // The mask leaves out the fourth byte, which the 24-bit source does not supply.
            EXPECT_EQ(row[5] & 0xFFFFFFu, (10u << 16) | (56u << 8) | 0x40u);
        } else {
            EXPECT_EQ(fitted->width, 60);
            EXPECT_EQ(fitted->height, 20);
        }
    }
}

}  // namespace
