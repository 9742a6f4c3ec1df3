/*
 * Shows picture files on a 1024 x 768 image in memory and checks the result code together with the
 * pixels left behind. The fixture paints the target grey first, so black margins prove that it was
 * composed anew and an equal snapshot proves that it was left alone. A test usually writes a file
 * with Add, passes the returned path to Show, and reads the target back through At, ExpectPlaced
 * or Snapshot. JPEG and BMP files need no importer; the tests that load other types call
 * StartImporter before Show, and TearDown stops it again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_utils.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "player/player.h"
#include "readers/importer.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_surgery.h"
#include "support/player_show.h"
#include "support/test_system.h"

namespace {

using testing_support::BmpBuilder;
using testing_support::FakeImporter;
using testing_support::NearColour;
using testing_support::PutLe32;
using testing_support::ShowHarness;
using testing_support::SolidBmp;
using testing_support::SolidJpeg;

constexpr uint32_t kRed = 0xE01010;
constexpr uint32_t kBlue = 0x1020D0;

// A picture whose every pixel tells where it came from.
uint32_t Pattern(int32_t x, int32_t y) { return static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFFu; }

class ShowImageTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use target_ without
    // checking it. The grey fill differs from black and from both test colours.
    void SetUp() override {
        target_ = std::make_unique<CImage>(CImCreation(1024, 768));
        ASSERT_TRUE(target_->valid);
        target_->Fill(0x00777777);
    }
    // Runs before the members are destroyed, so the importer stops while show_ and its desk still
    // exist.
    void TearDown() override {
        if (importerStarted_) {
            StopQuickTime();
        }
    }

    // Returns a value, so it has to use EXPECT_TRUE: gtest's ASSERT macros work only in functions
    // returning void. A failed write is recorded and the test goes on.
    std::string Add(const std::string& name, const std::vector<uint8_t>& bytes) {
        EXPECT_TRUE(show_.AddFile(name, bytes));
        return show_.folder().PathOf(name);
    }
    ResultCode Show(const std::string& path) {
        CFileSp spec;
        std::snprintf(spec.path, sizeof(spec.path), "%s", path.c_str());
        return player_.ShowImage(target_.get(), spec);
    }
    // Rows are rowBytes apart, which need not equal width x 4. The memcpy reads the pixel without
    // alignment or aliasing trouble, and the mask drops the top byte, leaving 0xRRGGBB. The
    // coordinates aren't checked, so callers must stay inside the target.
    uint32_t At(int32_t x, int32_t y) const {
        uint32_t pixel;
        std::memcpy(&pixel, target_->data + static_cast<size_t>(y) * target_->rowBytes + x * 4u, 4);
        return pixel & 0xFFFFFFu;
    }
    std::vector<uint8_t> Snapshot() const { return std::vector<uint8_t>(target_->data, target_->data + target_->size); }
    // The fake goes in before StartQuickTime is called. If the start fails, ASSERT_TRUE leaves
    // this helper with the flag still false, so TearDown won't stop what never started.
    void StartImporter(std::map<std::string, FakeImporter::Picture> pictures) {
        show_.desk().SetImporter(std::make_unique<FakeImporter>(std::move(pictures)));
        ASSERT_TRUE(StartQuickTime());
        importerStarted_ = true;
    }
    // The picture covers exactly [left, right) x [top, bottom), on black.
    void ExpectPlaced(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
        // Samples the middle of each edge, not the corners. Right and bottom are exclusive: right
        // - 1 is the last picture column and right the first black one.
        const int32_t midX = (left + right) / 2, midY = (top + bottom) / 2;
        EXPECT_TRUE(NearColour(At(left, midY), colour)) << std::hex << At(left, midY);
        EXPECT_TRUE(NearColour(At(right - 1, midY), colour));
        EXPECT_TRUE(NearColour(At(midX, top), colour));
        EXPECT_TRUE(NearColour(At(midX, bottom - 1), colour));
        // An edge lying on the target's border has no pixel beyond it, so the black check is
        // skipped there.
        if (left > 0) {
            EXPECT_EQ(At(left - 1, midY), 0u);
        }
        if (right < 1024) {
            EXPECT_EQ(At(right, midY), 0u);
        }
        if (top > 0) {
            EXPECT_EQ(At(midX, top - 1), 0u);
        }
        if (bottom < 768) {
            EXPECT_EQ(At(midX, bottom), 0u);
        }
        EXPECT_EQ(target_->Bounds(), target_->Extent());
    }

    // Declared first, so it is built before the player and destroyed after it.
    ShowHarness show_;
    CPlayer player_;
    std::unique_ptr<CImage> target_;
    bool importerStarted_ = false;
};

// Centring subtracts half the size from the middle: 512 - 201 / 2 = 412, where (1024 - 201) / 2
// would give 411. Fitting uses the smaller ratio: 200 x 100 scales by 5.12 to 1024 x 512, leaving
// 128 rows above and below; 100 x 200 scales by 3.84 to 384 x 768, starting at column 320.
TEST_F(ShowImageTest, PlacesPicturesCentredOrFitted) {
    struct Case {
        const char* name;
        const char* file;
        bool jpeg;
        int32_t width, height;
        bool fit;
        int32_t left, top, right, bottom;
    } cases[] = {
        {"small JPEG centred", "small.jpg", true, 200, 100, false, 412, 334, 612, 434},
        {"small BMP centred", "small.bmp", false, 200, 100, false, 412, 334, 612, 434},
        {"odd sizes truncate each half", "odd.bmp", false, 201, 101, false, 412, 334, 613, 435},
        {"small JPEG fitted", "fit.jpg", true, 200, 100, true, 0, 128, 1024, 640},
        {"tall BMP fitted", "tall.bmp", false, 100, 200, true, 320, 0, 704, 768},
        {"mixed-case extension takes the JPEG path", "Sunset.Jpg", true, 64, 48, false, 480, 360, 544, 408},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the refill a case could pass on pixels left by the case before it.
        target_->Fill(0x00777777);
        player_.prefs.upScaleSmall = c.fit ? 1 : 0;
        const std::string path = Add(c.file, c.jpeg ? SolidJpeg(c.width, c.height, kRed)
                                                     : SolidBmp(c.width, c.height, kRed));
        ASSERT_EQ(Show(path), resOK);
        ExpectPlaced(c.left, c.top, c.right, c.bottom, kRed);
    }
}

TEST_F(ShowImageTest, APictureLargerThanTheScreenShowsItsMiddle) {
    // BMP at 24 bits keeps the colours exact, so the comparison below needs no tolerance. The
    // offsets come from 512 - 1000 = -488 and 384 - 500 = -116, so the screen's top left pixel is
    // picture pixel (488, 116).
    BmpBuilder builder(2000, 1000, 24);
    for (int32_t y = 0; y < 1000; ++y) {
        for (int32_t x = 0; x < 2000; ++x) {
            builder.Pixel(x, y, Pattern(x, y));
        }
    }
    ASSERT_EQ(Show(Add("large.bmp", builder.Build())), resOK);
    // Placed at left -488, top -116.
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {500, 300}}) {
        EXPECT_EQ(At(x, y), Pattern(x + 488, y + 116)) << x << "," << y;
    }
}

TEST_F(ShowImageTest, UnreadableFilesLeaveTheScreenAsItWas) {
    std::vector<uint8_t> hugeBmp = BmpBuilder(4, 4, 24).Build();
    // Offsets 18 and 22 hold the width and height in a BMP header. The pixel data stays that of a
    // 4 x 4 picture.
    PutLe32(hugeBmp, 18, 60000);
    PutLe32(hugeBmp, 22, 60000);
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    // With the BMP signature in place, the file can't be turned down for its first two bytes
    // alone.
    garbage[0] = 'B';
    garbage[1] = 'M';
    // Costly claims in small files: a bit count of 0 over 16384 x 16384, and
    // a progressive JPEG whose 990 empty scans would each walk 11000 x 11000.
    std::vector<uint8_t> noBits = BmpBuilder(4, 4, 0).Build();
    PutLe32(noBits, 18, 16384);
    PutLe32(noBits, 22, 16384);
    testing_support::JpegOptions progressive;
    progressive.progressive = true;
    std::vector<uint8_t> scans = testing_support::WithFrameSize(
        testing_support::EncodeJpeg(testing_support::MakeColourfulRgb(16, 16), 16, 16,
                                    testing_support::JpegKind::Rgb, progressive),
        11000, 11000);
    scans = testing_support::WithEmptyScans(scans, testing_support::ScanHeader(scans, 0), 990);
    struct Case {
        const char* name;
        const char* file;
        std::vector<uint8_t> bytes;
        ResultCode expected;
    } cases[] = {
        {"garbage BMP", "garbage.bmp", garbage, resBadImage},
        {"BMP claiming 60000 x 60000", "huge.bmp", hugeBmp, resBadImage},
        {"zero-byte JPEG", "empty.jpg", {}, resBadImage},
        {"text posing as JPEG", "text.jpg", {'h', 'e', 'l', 'l', 'o'}, resBadImage},
        {"BMP of no bits claiming 16384 x 16384", "nobits.bmp", noBits, resBadImage},
        {"JPEG of empty scans claiming 11000 x 11000", "scans.jpg", scans, resNoMemory},
    };
    // A real picture goes up first, so the snapshot shows that a failed load keeps the previous
    // slide.
    ASSERT_EQ(Show(Add("first.jpg", SolidJpeg(300, 200, kBlue))), resOK);
    const std::vector<uint8_t> before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(Add(c.file, c.bytes)), c.expected);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two buffers of about 3 MB
        // each.
        EXPECT_TRUE(Snapshot() == before);
    }
    SCOPED_TRACE("missing file and a folder");
    EXPECT_EQ(Show(show_.folder().PathOf("missing.jpg")), resBadImage);
    ASSERT_TRUE(testing_support::MakeFolder(show_.folder().PathOf("folder.bmp")));
    EXPECT_EQ(Show(show_.folder().PathOf("folder.bmp")), resBadImage);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(ShowImageTest, AJpegClaimingAHugeSizeIsRefusedAsOutOfMemory) {
    std::vector<uint8_t> jpeg = SolidJpeg(16, 16, kRed);
    // The frame header (SOF0 or SOF2): height and width follow the precision.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        // From the marker, two marker bytes, two length bytes and one precision byte come before
        // the height, hence i + 5. The loop bound keeps i + 8 inside the file.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = 0xEA;  // 60000 = 0xEA60
            jpeg[i + 6] = 0x60;
            jpeg[i + 7] = 0xEA;
            jpeg[i + 8] = 0x60;
            break;
        }
    }
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(Show(Add("claim.jpg", jpeg)), resNoMemory);
    EXPECT_TRUE(Snapshot() == before);
}

// Half a file still counts as success. The target was grey, so the black pixel beside the picture
// shows that the composed result reached the screen.
TEST_F(ShowImageTest, ATruncatedJpegIsComposedWithWhatItHolds) {
    std::vector<uint8_t> jpeg = SolidJpeg(320, 240, kRed);
    jpeg.resize(jpeg.size() / 2);
    ASSERT_EQ(Show(Add("cut.jpg", jpeg)), resOK);
    EXPECT_TRUE(NearColour(At(352, 264), kRed));  // its first rows arrived
    EXPECT_EQ(At(351, 264), 0u);                  // placed on black at (352, 264)
}

// The result is resOK although nothing was drawn, so the caller learns of the failure only through
// the message box. Its text names the file without the extension.
TEST_F(ShowImageTest, AnotherTypeWithoutTheImporterIsReportedAndCountsAsShown) {
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(Show(Add("Beach.png", {1, 2, 3})), resOK);
    EXPECT_TRUE(Snapshot() == before);
    ASSERT_EQ(show_.desk().MessageBoxes().size(), 1u);
    const auto& box = show_.desk().MessageBoxes()[0];
    EXPECT_EQ(box.text, "Unable to load the image: Beach");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.icon, plat::MessageIcon::Error);
    EXPECT_TRUE(box.taskModal);
    EXPECT_TRUE(box.setForeground);
}

TEST_F(ShowImageTest, TheImporterPathComposesAndFreesItsBuffer) {
    const std::string png = show_.folder().PathOf("pic.png");
    const std::string fails = show_.folder().PathOf("broken.gif");
    // No files are written: the fake finds its pictures by path. The last flag makes the import of
    // that path fail.
    StartImporter({{png, {300, 200, kBlue, false}}, {fails, {300, 200, kBlue, true}}});
    ASSERT_EQ(Show(png), resOK);
    ExpectPlaced(362, 284, 662, 484, kBlue);
    EXPECT_EQ(show_.desk().LiveBitmaps(), 0);

    player_.prefs.upScaleSmall = 1;
    target_->Fill(0x00777777);
    ASSERT_EQ(Show(png), resOK);
    // Fitting 300 x 200 scales by 1024 / 300 to a height of about 682.7. The test therefore checks
    // the full width and the black top and bottom rows, not the exact edge rows.
    EXPECT_TRUE(NearColour(At(0, 384), kBlue));
    EXPECT_TRUE(NearColour(At(1023, 384), kBlue));
    EXPECT_EQ(At(512, 0), 0u);
    EXPECT_EQ(At(512, 767), 0u);
    EXPECT_EQ(target_->Bounds(), target_->Extent());
    EXPECT_EQ(show_.desk().LiveBitmaps(), 0);

    const std::vector<uint8_t> before = Snapshot();
    // A known picture that fails gives resFailed, a path the fake doesn't know gives resBadImage.
    // With the importer running, neither opens a message box.
    EXPECT_EQ(Show(fails), resFailed);
    EXPECT_EQ(Show(show_.folder().PathOf("unknown.tif")), resBadImage);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(show_.desk().LiveBitmaps(), 0);
    EXPECT_TRUE(show_.desk().MessageBoxes().empty());
}

TEST_F(ShowImageTest, TheWaitCursorIsUpWhileShowingAndRestoredOnEveryPath) {
    // One path for each way out: a good picture, a file that can't be read, and a type that needs
    // the missing importer.
    const std::vector<std::string> paths = {Add("good.jpg", SolidJpeg(8, 8, kRed)),
                                            Add("bad.bmp", {'B', 'M'}), Add("other.png", {})};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        show_.desk().ClearLogs();
        Show(path);
        const auto& changes = show_.desk().CursorChanges();
        // Fatal, because front() and back() on an empty log would be undefined.
        ASSERT_GE(changes.size(), 2u);
        EXPECT_EQ(changes.front(), plat::CursorKind::Wait);
        EXPECT_EQ(changes.back(), plat::CursorKind::Arrow);
        EXPECT_EQ(show_.desk().Cursor(), plat::CursorKind::Arrow);
        EXPECT_FALSE(IsWaitCursorShown());
    }
    // Already busy: left busy.
    ShowWaitCursor();
    show_.desk().ClearLogs();
    // ShowImage has to put back the cursor state it found, so a caller that was already busy must
    // not end up with the arrow.
    Show(paths[0]);
    EXPECT_EQ(show_.desk().Cursor(), plat::CursorKind::Wait);
    EXPECT_TRUE(IsWaitCursorShown());
    ShowArrowCursor();
}

TEST_F(ShowImageTest, AnUnusableTargetIsRefused) {
    CImage empty{CImCreation(-1, 10)};
    CFileSp spec;
    // The file is a good one, so only the target can cause the refusal.
    std::snprintf(spec.path, sizeof(spec.path), "%s", Add("x.jpg", SolidJpeg(8, 8, kRed)).c_str());
    EXPECT_EQ(player_.ShowImage(nullptr, spec), resBadState);
    EXPECT_EQ(player_.ShowImage(&empty, spec), resBadState);
}

}  // namespace
