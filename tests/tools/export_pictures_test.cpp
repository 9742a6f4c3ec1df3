/*
 * Tests that fitting pictures for an export gives the same images whatever the number of workers,
 * and that a failure is reported for the same picture each time. Generated files are fitted by one
 * worker for reference, then by two and by six, and compared byte for byte. Prepare does the work
 * for the whole list and has to succeed before Take hands out the images by list index; the tests
 * hold each image taken in a unique_ptr.
 */
#include "export_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/program_folder.h"

namespace {

using testing_support::FakeProgramFolder;

// JPEG and BMP pictures of different sizes and content.
std::vector<CheckedPicture> MakePictures(FakeProgramFolder& folder, int count) {
    std::vector<CheckedPicture> pictures;
    for (int i = 0; i < count; ++i) {
        // The width differs for every picture, so a result delivered under the wrong index shows
        // up: picture 0 is 320 x 200, picture 5 is 505 x 211.
        const int w = 320 + 37 * i, h = 200 + 11 * (i % 4);
        CheckedPicture picture;
        // Every third picture is a BMP, starting with index 2, so both decoders are at work in one
        // list.
        picture.kind = i % 3 == 2 ? PictureKind::Bmp : PictureKind::Jpeg;
        picture.path = folder.PathOf("p" + std::to_string(i) + (picture.kind == PictureKind::Bmp ? ".bmp" : ".jpg"));
        picture.label = picture.path;
        picture.shown = true;
        std::vector<uint8_t> bytes;
        if (picture.kind == PictureKind::Bmp) {
            testing_support::BmpBuilder bmp(w, h, 24);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) bmp.Pixel(x, y, static_cast<uint32_t>((x * 7 + y * 13 + i * 40) & 0xFFFFFF));
            bytes = bmp.Build();
        } else {
            bytes = testing_support::EncodeJpeg(testing_support::MakeColourfulRgb(w, h, i + 3), w, h,
                                                testing_support::JpegKind::Rgb);
        }
        EXPECT_TRUE(testing_support::WriteBytes(picture.path, bytes));
        pictures.push_back(picture);
    }
    return pictures;
}

// The sizes are compared before the bytes, so memcmp does not read past the end of the shorter
// image.
bool Same(const CImage& a, const CImage& b) {
    return a.width == b.width && a.height == b.height && a.size == b.size &&
           std::memcmp(a.data, b.data, a.size) == 0;
}

// However many are fitted at once, each comes out as fitting it alone makes
// it, in list order; the first picture in the list that cannot be decoded
// refuses the lot, named.
TEST(ExportPicturesTest, AnyNumberOfWorkersFitsTheSamePicturesAndNamesTheFirstFailure) {
    FakeProgramFolder folder;
    std::vector<CheckedPicture> pictures = MakePictures(folder, 14);
    CExportPictures alone;
    alone.workers = 1;
    std::string problem;
    ASSERT_TRUE(alone.Prepare(pictures, 300, 200, problem)) << problem;
    std::vector<std::unique_ptr<CImage>> expected;
    for (uint32_t i = 0; i < pictures.size(); ++i) expected.emplace_back(alone.Take(i));
    for (int32_t workers : {2, 6}) {
        CExportPictures many;
        many.workers = workers;
        ASSERT_TRUE(many.Prepare(pictures, 300, 200, problem)) << problem;
        for (uint32_t i = 0; i < pictures.size(); ++i) {
            std::unique_ptr<CImage> fitted(many.Take(i));
            ASSERT_NE(fitted, nullptr);
            ASSERT_NE(expected[i], nullptr);
            EXPECT_TRUE(Same(*fitted, *expected[i])) << workers << " workers, picture " << i;
        }
        // An index just past the end of the list gives null.
        EXPECT_EQ(many.Take(static_cast<uint32_t>(pictures.size())), nullptr);
    }

    // Two that cannot be read: the earlier one is named.
    pictures[9].path = folder.PathOf("missing.jpg");
    pictures[9].label = "the ninth";
    pictures[4].path = folder.PathOf("gone.bmp");
    pictures[4].label = "the fourth";
    for (int32_t workers : {1, 6}) {
        CExportPictures refused;
        refused.workers = workers;
        // With six workers picture 9 may fail before picture 4 does, yet the message must name
        // picture 4, its label first and then a colon.
        EXPECT_FALSE(refused.Prepare(pictures, 300, 200, problem));
        EXPECT_EQ(problem.rfind("the fourth: ", 0), 0u) << problem;
        // A refusal covers the whole list: even picture 0, which can be read, is not handed out.
        EXPECT_EQ(refused.Take(0), nullptr);
    }
}

}  // namespace
