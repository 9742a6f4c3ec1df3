/*
 * Builds small folder trees and picture files in a scratch folder and checks what happens before a
 * show: gathering paths, judging each file, and parsing a command's options. Gather returns 0 or 2
 * and writes its message into the string passed in; after a 0 the tests read the pictures, notes
 * and settings folder from the same object. CheckPictures takes paths and the names to report them
 * by as two parallel lists and answers in that order, and LeftOutLines turns the refused ones into
 * messages.
 */
#include "picture_gathering.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_check.h"
#include "show_options.h"
#include "support/exif_fixture.h"
#include "support/jpeg_fixture.h"
#include "support/picture_builders.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

class GatheringTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing_support::MakeScratchFolder(root)); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // One 'x' is enough content for the gathering tests, because Gather goes by name and kind of
    // entry and leaves the content to CheckPictures. A failed ASSERT_TRUE in here ends only this
    // helper, not the test that called it.
    void File(const std::string& relative, const std::string& content = "x") {
        ASSERT_TRUE(testing_support::WriteWholeFile(root + "/" + relative, content.data(), content.size()));
    }
    void Folder(const std::string& relative) { ASSERT_TRUE(testing_support::MakeFolder(root + "/" + relative)); }
    // The orderPath is relative to the gathered folder, so the expected lists do not depend on
    // where the scratch folder lies.
    std::vector<std::string> Below(const CPictureGathering& gathering) {
        std::vector<std::string> names;
        for (const GatheredPicture& picture : gathering.Pictures()) names.push_back(picture.orderPath);
        return names;
    }

    std::string root;
};

TEST_F(GatheringTest, AFolderGivesItsPicturesAndTheFoldersBelowOnlyWhenAsked) {
    Folder("2021");
    Folder("2021/summer");
    Folder(".thumbnails");
    File("img2.jpg");
    File("img10.JPG");
    File("notes.txt");
    File(".hidden.jpg");
    File("phone.webp");
    File("2021/summer/deep.png");
    File(".thumbnails/t.png");
    CPictureGathering flat;
    std::string problem;
    ASSERT_EQ(flat.Gather({root}, false, problem), 0) << problem;
    // A directory is read in no fixed order, so Gather has to sort: img2 comes before img10
    // because 2 is less than 10. The capital .JPG counts as a picture, while notes.txt and the dot
    // file do not.
    EXPECT_EQ(Below(flat), (std::vector<std::string>{"img2.jpg", "img10.JPG", "phone.webp"}));
    EXPECT_TRUE(flat.FromFolder());
    CPictureGathering deep;
    ASSERT_EQ(deep.Gather({root}, true, problem), 0) << problem;
    // The deep picture comes first because "2021" sorts before "img2.jpg". A folder starting with
    // a dot is not entered even when the folders below are asked for, so .thumbnails/t.png is
    // absent.
    EXPECT_EQ(Below(deep), (std::vector<std::string>{"2021/summer/deep.png", "img2.jpg", "img10.JPG", "phone.webp"}));
    EXPECT_EQ(deep.Pictures()[0].label, root + "/2021/summer/deep.png");
    EXPECT_EQ(deep.SettingsFolder(), root);
}

// The one file can be reached as a/p.jpg, b/p.jpg, same.jpg and, through the loop, a/loop/a/p.jpg.
// Gather has to recognise folders and files it has already met, or the walk would keep going round
// and the picture would be shown several times.
TEST_F(GatheringTest, LinksAndLoopsAreFollowedOnce) {
    Folder("a");
    File("a/p.jpg");
    ASSERT_EQ(symlink(root.c_str(), (root + "/a/loop").c_str()), 0);     // back to the top
    ASSERT_EQ(symlink((root + "/a").c_str(), (root + "/b").c_str()), 0);  // a second way into a
    ASSERT_EQ(symlink((root + "/a/p.jpg").c_str(), (root + "/same.jpg").c_str()), 0);
    ASSERT_EQ(symlink((root + "/nowhere.jpg").c_str(), (root + "/gone.jpg").c_str()), 0);
    CPictureGathering gathering;
    std::string problem;
    ASSERT_EQ(gathering.Gather({root}, true, problem), 0) << problem;
    ASSERT_EQ(gathering.Pictures().size(), 1u) << testing::PrintToString(Below(gathering));
    EXPECT_EQ(gathering.Pictures()[0].orderPath, "a/p.jpg");
    // A link to nothing does not fail the gathering: Gather still returns 0, and the link ends up
    // in the notes instead of among the pictures.
    EXPECT_EQ(gathering.Notes(), std::vector<std::string>{root + "/gone.jpg: cannot be read: a link to nothing; left out"});
}

TEST_F(GatheringTest, PicturesKeepTheirOrderAndAFolderAmongThemIsAWrongUse) {
    File("b.jpg");
    File("a.jpg");
    Folder("f");
    CPictureGathering gathering;
    std::string problem;
    // Named pictures are taken as given: b stays before a, and a missing file still counts as one
    // of the three.
    ASSERT_EQ(gathering.Gather({root + "/b.jpg", root + "/a.jpg", root + "/missing.jpg"}, true, problem), 0);
    EXPECT_FALSE(gathering.FromFolder());
    ASSERT_EQ(gathering.Pictures().size(), 3u);
    EXPECT_EQ(gathering.Pictures()[0].label, root + "/b.jpg");
    EXPECT_EQ(gathering.Pictures()[2].path, root + "/missing.jpg");  // the check names it
    EXPECT_EQ(gathering.SettingsFolder(), root);
    CPictureGathering wrong;
    // A folder in the list makes the whole call a wrong use, returned as 2, even though the
    // picture before it is fine. The message names the folder.
    EXPECT_EQ(wrong.Gather({root + "/a.jpg", root + "/f"}, false, problem), 2);
    EXPECT_EQ(problem, "one folder, or pictures: " + root + "/f is a folder");
}

// ---- The checks ----------------------------------------------------------------

TEST_F(GatheringTest, EachPictureIsCheckedAsThePlayerWouldReadIt) {
    testing_support::ExifFixture exif;
    exif.orientation = 6;
    exif.dateTaken = "2020:02:02 10:00:00";
    const std::vector<uint8_t> photo = testing_support::WithExifSegment(
        testing_support::EncodeJpeg(testing_support::CornerQuarters(40, 30), 40, 30, testing_support::JpegKind::Rgb),
        testing_support::ExifBlock(exif));
    ASSERT_TRUE(testing_support::WriteBytes(root + "/photo.jpg", photo));
    ASSERT_TRUE(testing_support::WriteBytes(root + "/photo-named.bmp", photo));  // a JPEG under a BMP name
    const std::vector<uint8_t> cmyk = testing_support::EncodeJpeg(
        testing_support::MakeSolid(16, 16, testing_support::JpegKind::Cmyk, {0, 0, 0, 0}), 16, 16,
        testing_support::JpegKind::Cmyk);
    ASSERT_TRUE(testing_support::WriteBytes(root + "/print.jpg", cmyk));
    // Forty bytes still begin like a JPEG but end long before the pixels, so the verdict is
    // "damaged" and not "not a picture".
    ASSERT_TRUE(testing_support::WriteBytes(root + "/cut.jpg", std::vector<uint8_t>(photo.begin(), photo.begin() + 40)));
    File("fake.jpg", "words");
    File("empty.jpg", "");
    // The length of 4 is needed because the content begins with zero bytes: a string made from the
    // bare literal would end at the first of them and be empty.
    File("phone.heic", std::string("\0\0\0\x18", 4) + "ftypheic");
    // The literal is in two parts because a hex escape swallows the hex digits that follow it, and
    // E is one: written together, the first character would be read as \x7fE.
    File("program", "\x7f" "ELF and more");
    File("drawing.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    Folder("folder.jpg");
    const std::vector<std::string> names = {"photo.jpg", "photo-named.bmp", "print.jpg", "cut.jpg", "fake.jpg",
                                            "empty.jpg", "phone.heic", "program", "missing.jpg", "folder.jpg"};
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(root + "/" + name);
    const std::vector<CheckedPicture> checked = CheckPictures(paths, names);
    ASSERT_EQ(checked.size(), names.size());
    EXPECT_TRUE(checked[0].shown);
    EXPECT_EQ(checked[0].exif.orientation, 6);
    EXPECT_TRUE(checked[0].Turned());
    // The width is the stored one. Orientation 6 makes a 40 x 30 picture appear as 30 x 40, but
    // CheckPictures leaves the sides unswapped and reports the turn through Turned().
    EXPECT_EQ(checked[0].width, 40);
    EXPECT_TRUE(checked[0].exif.hasDateTaken);
    EXPECT_TRUE(checked[1].shown);
    // The kind comes from the bytes, so a JPEG is accepted under a .bmp name. The importer is
    // stricter: in the next test a TIFF named .png is refused.
    EXPECT_EQ(checked[1].kind, PictureKind::Jpeg);
    const std::vector<std::string> lines = LeftOutLines(checked);
    // Ten names went in and two are shown, which leaves eight lines in the order of the names.
    // Each line starts with the name from the second list, not with the full path.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "print.jpg: a CMYK JPEG picture, which the player does not show; left out",
                         "cut.jpg: damaged; left out",
                         "fake.jpg: not a picture; left out",
                         "empty.jpg: an empty file; left out",
                         "phone.heic: a HEIF picture, a format the player does not show; left out",
                         "program: a program, not a picture; left out",
                         "missing.jpg: cannot be read: No such file or directory; left out",
                         "folder.jpg: not a picture (a folder); left out",
                     }));
}

TEST_F(GatheringTest, ImportedPicturesAreCheckedByTheImporterAndTheirOrientationRead) {
    // At 400 x 300 there are 120000 pixels ahead of the directory, so the orientation can only be
    // found by going to the place in the file where the directory lies.
    const std::vector<uint32_t> pixels(400 * 300, 0x336699);
    // Its directory after the pixels, beyond the bytes read at the start.
    ASSERT_TRUE(testing_support::WriteBytes(root + "/turned.tif", testing_support::RgbTiff(400, 300, pixels, 8, true)));
    File("drawing.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    File("scan.tif", "not a tiff");
    ASSERT_TRUE(testing_support::WriteBytes(root + "/fake.png", testing_support::RgbTiff(4, 4, pixels, 0, false)));
    const std::vector<std::string> names = {"turned.tif", "drawing.png", "scan.tif", "fake.png"};
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(root + "/" + name);
    const std::vector<CheckedPicture> checked = CheckPictures(paths, names);
    EXPECT_TRUE(checked[0].shown) << checked[0].why;
    EXPECT_EQ(checked[0].width, 400);
    EXPECT_EQ(checked[0].exif.orientation, 8);
    EXPECT_EQ(LeftOutLines(checked, ""),
              (std::vector<std::string>{"drawing.png: damaged, or a format the importer does not read",
                                        "scan.tif: not a picture",
                                        "fake.png: a TIFF picture under another type's name (.PNG)"}));
}

TEST(ShowOptionsTest, EachCommandTakesItsOwnOptions) {
    ShowOptions options;
    // Both ways of giving a value are used, --order=date and --player /p. After the lone "--"
    // nothing is an option any more, so --b becomes an operand, and the "--" itself is dropped.
    ASSERT_TRUE(ParseShowOptions("test", {"--order=date", "--recursive", "--player", "/p", "--actual-size", "a", "--",
                                          "--b"},
                                 kPlayerOption | kOrderOptions | kActualSizeOption, options));
    EXPECT_EQ(options.order, PictureOrder::Date);
    EXPECT_TRUE(options.orderGiven && options.recursive && options.actualSize);
    EXPECT_EQ(options.player, "/p");
    EXPECT_EQ(options.operands, (std::vector<std::string>{"a", "--b"}));
    // Five ways to be refused: a value that is no order, a value missing after --order and after
    // --player, an option left out of this call's mask, and an unknown option. --actual-size was
    // accepted above only because that mask held kActualSizeOption.
    const std::vector<std::vector<std::string>> wrong = {
        {"--order", "size"}, {"--order"}, {"--player"}, {"--actual-size"}, {"--shuffle"}};
    for (const std::vector<std::string>& args : wrong) {
        ShowOptions refused;
        EXPECT_FALSE(ParseShowOptions("test", args, kPlayerOption | kOrderOptions, refused)) << args[0];
    }
    ShowOptions plain;
    EXPECT_TRUE(ParseShowOptions("test", {"-"}, 0, plain));  // a lone dash is a name
    EXPECT_EQ(plain.operands, std::vector<std::string>{"-"});
}

}  // namespace
