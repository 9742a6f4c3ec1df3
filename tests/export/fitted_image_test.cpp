#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/fitted_jpeg_writer.h"
#include "foundation/deleter.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"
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
    struct Case {
        int width, height;
        bool progressive;
    } cases[] = {
        {1200, 800, false},  {1200, 800, true}, {3001, 1999, false}, {7000, 12, false},
        {12, 5000, true},    {601, 401, false}, {450, 300, false},   {100, 50, false},
        {1, 1, false},       {2000, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << (c.progressive ? " progressive" : ""));
        JpegOptions options;
        options.progressive = c.progressive;
        const std::vector<uint8_t> bytes =
            EncodeJpeg(MakeColourfulRgb(c.width, c.height, 3), c.width, c.height, JpegKind::Rgb, options);
        const std::string tag = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                (c.progressive ? "p" : "");
        const std::string source = folder.PathOf(tag + ".jpg");
        ASSERT_TRUE(WriteWholeFile(source, bytes.data(), bytes.size()));

        CImage* decoded = nullptr;
        CDeleter<CImage*> releaseDecoded(&decoded);
        ASSERT_EQ(ReadSourceImage(&decoded, SpecOf(source)), resOK);
        ASSERT_EQ(WriteFittedJpeg(SpecOf(folder.PathOf(tag + "-whole.jpg")), 300, 200, *decoded, false), resOK);

        CImage* fitted = nullptr;
        CDeleter<CImage*> releaseFitted(&fitted);
        ASSERT_EQ(ReadFittedImage(&fitted, SpecOf(source), 300, 200), resOK);
        ASSERT_TRUE(fitted->width == 300 || fitted->height == 200 || fitted->width == 2 || fitted->height == 2);
        ASSERT_EQ(WriteFittedJpeg(SpecOf(folder.PathOf(tag + "-streamed.jpg")), 300, 200, *fitted, true), resOK);

        std::string whole, streamed;
        ASSERT_TRUE(ReadWholeFile(folder.PathOf(tag + "-whole.jpg"), whole));
        ASSERT_TRUE(ReadWholeFile(folder.PathOf(tag + "-streamed.jpg"), streamed));
        ASSERT_FALSE(whole.empty());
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
    EXPECT_EQ(ReadFittedImage(&fitted, SpecOf(folder.PathOf("missing.jpg")), 300, 200), resNoMemory);
    EXPECT_EQ(ReadFittedImage(nullptr, SpecOf(text), 300, 200), resBadParameter);
}

}  // namespace
