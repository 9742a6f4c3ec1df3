// "Show file names": the name drawn into the screen image on a dark band in
// the lower left corner, through the platform's text operation.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "player/file_name_caption.h"
#include "player/player.h"
#include "prefs/prefs.h"
#include "support/player_show.h"
#include "support/program_folder.h"

namespace {

using testing_support::ShowHarness;
using testing_support::SolidBmp;

constexpr uint32_t kPicture = 0xC08040;
constexpr uint32_t kDarkened = 0x302010;  // each channel a quarter
constexpr uint32_t kText = 0xF2F2F2;

// On 1024 x 768: text 24 pixels high, in virtual cells 14 wide; the band
// has 12 pixels each side and 6 above and below, so it is 36 rows high.
constexpr int32_t kPixels = 24;
constexpr int32_t kBandTop = 768 - 36;

class FileNameCaptionTest : public ::testing::Test {
protected:
    void WritePrefs(bool showNames, bool fadeOn) {
        PrefsFileImage image;
        std::memset(&image, 0, sizeof(image));
        image.secondsPerImage = 5.0f;
        image.fadeSeconds = 2.0f;
        image.fadeOn = fadeOn ? 1 : 0;
        image.showFileNames = showNames ? 1 : 0;
        image.downScaleLarge = 1;
        image.rememberSettings = 1;
        ASSERT_TRUE(testing_support::WriteWholeFile(show_.folder().PathOf("prefs.dat"), &image, sizeof(image)));
    }
    void AddPicture(const std::string& name, uint32_t colour = kPicture) {
        ASSERT_TRUE(show_.AddFile(name, SolidBmp(1024, 768, colour)));
    }
    // Starts and paints the first slide.
    void StartAndPaint() {
        ASSERT_EQ(show_.Start(), resOK);
        show_.desk().Advance(1);
    }
    const std::vector<plat::VirtualDesktop::TextRecord>& Texts() { return show_.desk().Texts(); }
    uint32_t Pixel(int32_t x, int32_t y) { return show_.ScreenPixel(x, y); }
    // Width of the band drawn for a name of `characters` characters.
    static int32_t BandWidth(int characters) { return characters * (kPixels * 3 / 5) + kPixels; }

    ShowHarness show_;
};

TEST_F(FileNameCaptionTest, TheNameIsDrawnLowerLeftOnADarkBand) {
    AddPicture("beach.bmp");
    WritePrefs(true, false);
    StartAndPaint();
    ASSERT_EQ(Texts().size(), 1u);
    const auto& text = Texts()[0];
    EXPECT_EQ(text.text, "beach.bmp");
    EXPECT_EQ(text.pixelHeight, kPixels);
    EXPECT_EQ(text.colour, kText);
    EXPECT_EQ(text.x, 12);
    EXPECT_EQ(text.y, 6);
    EXPECT_EQ(text.width, BandWidth(9));
    EXPECT_EQ(text.height, 36);
    // The band on the window: darkened picture, light glyph boxes.
    EXPECT_EQ(Pixel(2, kBandTop), kDarkened);
    EXPECT_EQ(Pixel(2, 767), kDarkened);
    EXPECT_EQ(Pixel(BandWidth(9) - 1, 767), kDarkened);
    EXPECT_EQ(Pixel(12 + 2, kBandTop + 6 + 10), kText);
    // Around it the picture is untouched.
    EXPECT_EQ(Pixel(BandWidth(9), 767), kPicture);
    EXPECT_EQ(Pixel(2, kBandTop - 1), kPicture);
    EXPECT_EQ(Pixel(512, 384), kPicture);
}

TEST_F(FileNameCaptionTest, OffByDefaultAndWhenNotTicked) {
    for (bool writeFile : {false, true}) {
        SCOPED_TRACE(writeFile ? "ticked off in prefs.dat" : "no prefs.dat");
        ShowHarness& show = show_;
        if (writeFile) WritePrefs(false, false);
        AddPicture("beach.bmp");
        show.desk().ClearLogs();
        StartAndPaint();
        EXPECT_TRUE(Texts().empty());
        EXPECT_EQ(Pixel(2, 767), kPicture);
        show.EndPlayer();
    }
}

// Whether the next slide was prepared ahead (on the worker or inline) or is
// read at its tick, it carries its own name, and the reveal shows it.
TEST(FileNameCaptionSlides, EachSlideGetsItsOwnNameAndTheRevealShowsIt) {
    for (auto mode : {CSlidePrefetcher::Mode::kThread, CSlidePrefetcher::Mode::kInline,
                      CSlidePrefetcher::Mode::kOff}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ShowHarness show;
        ASSERT_TRUE(show.AddFile("a-first.bmp", SolidBmp(1024, 768, kPicture)));
        ASSERT_TRUE(show.AddFile("b.bmp", SolidBmp(1024, 768, 0x4080C0)));
        PrefsFileImage image;
        std::memset(&image, 0, sizeof(image));
        image.secondsPerImage = 5.0f;
        image.fadeSeconds = 2.0f;
        image.fadeOn = 1;
        image.showFileNames = 1;
        image.rememberSettings = 1;
        ASSERT_TRUE(testing_support::WriteWholeFile(show.folder().PathOf("prefs.dat"), &image, sizeof(image)));
        ASSERT_EQ(show.Start(mode), resOK);
        show.desk().Advance(5200 + 2100);  // the second slide and its whole reveal
        const auto& texts = show.desk().Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "a-first.bmp");
        EXPECT_EQ(texts[1].text, "b.bmp");
        // The shorter name's band replaces the longer one: the picture is new.
        EXPECT_EQ(show.ScreenPixel(2, 767), 0x102030u);
        const int32_t bandWidth = 5 * (kPixels * 3 / 5) + kPixels;
        EXPECT_EQ(show.ScreenPixel(bandWidth - 1, 767), 0x102030u);
        EXPECT_EQ(show.ScreenPixel(bandWidth, 767), 0x4080C0u);
        // The band's last row reached the window through the row-by-row reveal.
        bool bandRowDrawn = false;
        for (const auto& draw : show.desk().Draws()) {
            bandRowDrawn = bandRowDrawn || (draw.rows == 1 && draw.y == 767);
        }
        EXPECT_TRUE(bandRowDrawn);
    }
}

TEST_F(FileNameCaptionTest, EmbeddedPicturesHaveNoNameToShow) {
    const std::string store = show_.folder().PathOf("store.zip");
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(store, {{0, testing_support::SolidJpeg(64, 48, kPicture)}}));
    show_.desk().SetEmbeddedStorePath(store);
    WritePrefs(true, false);
    StartAndPaint();
    EXPECT_TRUE(show_.player().tempFilesListed);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Pixel(2, 767), 0u);
}

TEST_F(FileNameCaptionTest, WithoutAFontTheSlideIsPlain) {
    AddPicture("beach.bmp");
    WritePrefs(true, false);
    show_.desk().SetFontAvailable(false);
    StartAndPaint();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Pixel(2, 767), kPicture);
}

TEST_F(FileNameCaptionTest, ALongNameIsShortenedInTheMiddleToFitTheScreen) {
    const std::string head = "a-very-long-name-for-a-photo-of-the-evening-", tail = "-on-the-beach.bmp";
    const std::string name = head + std::string(80, 'x') + tail;
    AddPicture(name);
    WritePrefs(true, false);
    StartAndPaint();
    ASSERT_EQ(Texts().size(), 1u);
    const std::string& drawn = Texts()[0].text;
    EXPECT_LT(drawn.size(), name.size());
    EXPECT_EQ(drawn.rfind(head.substr(0, 20), 0), 0u) << drawn;
    EXPECT_EQ(drawn.substr(drawn.size() - 10), tail.substr(tail.size() - 10)) << drawn;
    EXPECT_NE(drawn.find("\xE2\x80\xA6"), std::string::npos) << drawn;
    // The band fills the screen's width at most.
    EXPECT_LE(Texts()[0].width, 1024);
    EXPECT_GE(Texts()[0].width, 1024 - kPixels * 3 / 5 - kPixels);
}

TEST(CaptionTextTest, TheFileNameWithControlCharactersReplaced) {
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"/shows/holiday/beach.jpg", "beach.jpg"},
        {"beach.jpg", "beach.jpg"},
        {"/shows/tab\there\nnew.bmp", "tab?here?new.bmp"},
        {"/shows/caf\xC3\xA9.png", "caf\xC3\xA9.png"},
        {"/shows/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptionText(c.path), c.text) << c.path;
    }
    EXPECT_EQ(CaptionText(nullptr), "");
}

TEST(CaptionTextTest, TextSizeFollowsTheScreenWithinBounds) {
    EXPECT_EQ(CaptionPixelHeight(100), 12);
    EXPECT_EQ(CaptionPixelHeight(768), 24);
    EXPECT_EQ(CaptionPixelHeight(1080), 33);
    EXPECT_EQ(CaptionPixelHeight(20000), 96);
}

}  // namespace
