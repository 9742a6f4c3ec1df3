// The File menu's Extract and the Community menu's RealPix export, run from
// the menu bar of the whole program on the in-memory desktop.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/main_commands.h"
#include "app/resources.h"
#include "app/startup.h"
#include "player/player.h"
#include "player/slide_timer.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_inspect.h"
#include "support/test_system.h"
#include "support/player_show.h"
#include "support/program_folder.h"
#include "support/small_tmpfs.h"

namespace {

using plat::VirtualDesktop;
using testing_support::EntryExists;
using testing_support::FakeProgramFolder;

// Tests that run the whole program queue their dialog answers, scripted actions and commands
// first, then call RunProgram, which does not return until the program quits. The actions run in
// between, on the desktop's clock, so the live show is observed through At, and the logs and files
// are checked afterwards.
class ExportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        tempDir = std::make_unique<testing_support::ScopedTempDir>(program.PathOf("tmp"));
        out = program.PathOf("Out");
        ASSERT_TRUE(testing_support::MakeFolder(out));
    }
    // The temporary folder lies inside the program folder, so it is let go while program, a
    // member, still exists.
    void TearDown() override { tempDir.reset(); }
    VirtualDesktop& desk() { return program.desk(); }

    // A show of embedded pictures, as a packed program carries them: small
    // solid ones, or detailed 640 x 480 ones whose exported copies take some
    // room.
    void EmbedPictures(int count, bool detailed = false) {
        std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
        const uint32_t colours[] = {0xC02010, 0x10C020, 0x2010C0, 0x808080};
        for (int id = 0; id < count; ++id) {
            // Widths differ by id, so solid picture 2 is 66 x 48, and the seed id + 1 varies the
            // detailed ones as well; a file exported under the wrong number would not match its
            // bytes.
            blobs.emplace_back(
                id, detailed ? testing_support::EncodeJpeg(
                                   testing_support::MakeColourfulRgb(640, 480, id + 1), 640, 480,
                                   testing_support::JpegKind::Rgb)
                             : testing_support::SolidJpeg(64 + id, 48, colours[id % 4]));
        }
        // The encoded bytes are kept so that a test can compare extracted files with them exactly.
        embedded = blobs;
        const std::string store = program.PathOf("store.zip");
        ASSERT_TRUE(testing_support::WriteEmbeddedStore(store, blobs));
        desk().SetEmbeddedStorePath(store);
    }
    void At(uint32_t ms, std::function<void()> action) { desk().ScriptAction(ms, std::move(action)); }
    void CommandAt(uint32_t ms, uint32_t id) {
        // gMainWindow is read when the action fires, since the program has not made its window yet
        // while the test is queueing. Posting leaves the command to the program's own message loop
        // instead of running it inside the scripted action.
        At(ms, [id] {
            plat::Message m;
            m.window = gMainWindow;
            m.type = plat::MsgType::Command;
            m.wParam = id;
            plat::PostMessage(m);
        });
    }
    // Escape ends the show, so escAtMs has to lie after every scripted action the test depends on;
    // the extract test observes at 5900 and quits at 6000.
    void RunProgram(uint32_t escAtMs) {
        desk().ScriptKey(plat::vk::kEscape, escAtMs);
        EXPECT_EQ(GlimmerlyMain(), 1);
        EXPECT_EQ(desk().LastStop(), VirtualDesktop::StopReason::Quit);
    }
    std::string Content(const std::string& path) {
        std::string content;
        EXPECT_TRUE(testing_support::ReadWholeFile(path, content)) << path;
        return content;
    }

    FakeProgramFolder program;
    std::unique_ptr<testing_support::ScopedTempDir> tempDir;
    std::string out;
    std::vector<std::pair<int, std::vector<uint8_t>>> embedded;
};

TEST_F(ExportCommandsTest, ExtractWritesThePackedPicturesAndTheShowGoesOn) {
    EmbedPictures(3);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(out + "/pics.jpeg"));
    plat::Window imageWindow = nullptr;
    int32_t shownBefore = 0;
    At(900, [&] {
        imageWindow = gPlayer->imageWindow;
        shownBefore = gPlayer->slideTimer->shownIndex;
    });
    CommandAt(1000, kCmdExtract);
    // Set by the scripted action itself: without this flag, an action that did not run would let
    // its expectation pass unnoticed.
    bool checked = false;
    At(1100, [&] {
        EXPECT_EQ(desk().FocusWindow(), gPlayer->imageWindow);
        checked = true;
    });
    // Long enough for the show to move on after the command.
    bool advanced = false;
    At(5900, [&] { advanced = gPlayer->slideTimer->shownIndex != shownBefore; });
    RunProgram(6000);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(advanced);

    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    const VirtualDesktop::SaveDialogRecord& record = desk().SaveDialogs()[0];
    EXPECT_EQ(record.owner, imageWindow);
    EXPECT_TRUE(record.confirmed);
    // Of the chosen name pics.jpeg just the folder and the extension count: picture 0 lands in
    // image0.jpeg and pics.jpeg itself is not created.
    for (const auto& blob : embedded) {
        const std::string path = out + "/image" + std::to_string(blob.first) + ".jpeg";
        EXPECT_EQ(Content(path), std::string(blob.second.begin(), blob.second.end())) << path;
    }
    EXPECT_FALSE(EntryExists(out + "/pics.jpeg"));
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

TEST_F(ExportCommandsTest, ExtractWithoutAPlayerStillAsksAndHasNoOwner) {
    EmbedPictures(1);
    gPlayer = nullptr;
    gMainWindow = nullptr;
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(out + "/one"));
    DoMainCommand(kCmdExtract);
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    EXPECT_EQ(desk().SaveDialogs()[0].owner, nullptr);
    // The chosen name has no extension, so the extracted file gets .JPG: the answer "one" leads to
    // image0.JPG.
    EXPECT_EQ(Content(out + "/image0.JPG"),
              std::string(embedded[0].second.begin(), embedded[0].second.end()));
}

TEST_F(ExportCommandsTest, OstravineExportsTheShowsPicturesAndTheShowGoesOn) {
    EmbedPictures(3);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(out + "/Trip"));
    int32_t shownBefore = 0;
    At(900, [&] { shownBefore = gPlayer->slideTimer->shownIndex; });
    CommandAt(1000, kCmdOstravine);
    bool focused = false;
    At(1100, [&] { focused = desk().FocusWindow() == gPlayer->imageWindow; });
    bool advanced = false;
    At(5900, [&] { advanced = gPlayer->slideTimer->shownIndex != shownBefore; });
    RunProgram(6000);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(advanced);
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    // Extract's dialog is owned by the image window; this one has no owner even while a show is
    // running.
    EXPECT_EQ(desk().SaveDialogs()[0].owner, nullptr);
    EXPECT_EQ(desk().SaveDialogs()[0].chosen, out + "/Trip.htm");
    EXPECT_TRUE(EntryExists(out + "/Trip.htm"));
    for (const char* name : {"realpix.rp", "realpix.rpm", "image0.jpg", "image1.jpg", "image2.jpg"}) {
        EXPECT_TRUE(EntryExists(out + "/Trip data/" + name)) << name;
    }
    // The show plays the highest id first: its list is in the player's order.
    EXPECT_EQ(testing_support::InspectJpegFile(out + "/Trip data/image0.jpg").height, 200);
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

// A small tmpfs over the output folder; needs the right to mount.
class FullDiskTest : public ExportCommandsTest {
protected:
    void SetUp() override {
        // The base goes first because it creates the folder the small disk is mounted on. Without
        // a mount the skip keeps the test body from running, which would otherwise write to the
        // ordinary disk and not fill it.
        ExportCommandsTest::SetUp();
        disk = std::make_unique<testing_support::SmallTmpfs>(out, 96 * 1024);
        if (!disk->Mounted()) {
            GTEST_SKIP() << disk->why();
        }
    }
    void TearDown() override {
        disk.reset();
        ExportCommandsTest::TearDown();
    }
    std::unique_ptr<testing_support::SmallTmpfs> disk;
};

TEST_F(FullDiskTest, ExportIntoAFillingDiskSaysSoOnceKeepsWhatWasWrittenAndTheShowGoesOn) {
    EmbedPictures(12, true);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(out + "/Full.htm"));
    CommandAt(1000, kCmdOstravine);
    int32_t shownAfter = -1;
    At(1200, [&] { shownAfter = gPlayer->slideTimer->shownIndex; });
    bool advanced = false;
    At(7900, [&] { advanced = gPlayer->slideTimer->shownIndex != shownAfter; });
    RunProgram(8000);
    EXPECT_TRUE(advanced);
    // One box for twelve pictures shows that the export stops at the first failure instead of
    // reporting each picture.
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    EXPECT_EQ(desk().MessageBoxes()[0].text, "Unable to create an image in the data folder.");
    // The pictures written before the disk filled are whole JPEG files (up to
    // their end marker); the one it filled on is not.
    auto complete = [this](int i) {
        const std::vector<uint8_t> bytes =
            testing_support::ReadBytes(out + "/Full data/image" + std::to_string(i) + ".jpg");
        // The size test keeps bytes.size() - 2 from wrapping round when nothing, or a single byte,
        // was read.
        return bytes.size() > 2 && bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9 &&
               testing_support::InspectJpeg(bytes).readable;
    };
    int whole = 0;
    // Counts the unbroken run from image0. With pictures 0 to 4 whole it stops at 5, and the loop
    // below then demands that 5 to 11 are all incomplete. The bounds 1 and 12 make sure that the
    // disk held something and yet did fill.
    while (whole < 12 && complete(whole)) {
        ++whole;
    }
    EXPECT_GE(whole, 1);
    EXPECT_LT(whole, 12);
    for (int i = whole; i < 12; ++i) {
        EXPECT_FALSE(complete(i)) << i;
    }
    EXPECT_FALSE(EntryExists(out + "/Full.htm"));  // the export stopped
}

TEST_F(FullDiskTest, ExtractIntoAFullDiskNamesTheFirstFileItCouldNotWrite) {
    EmbedPictures(4, true);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(out + "/x.jpg"));
    CommandAt(1000, kCmdExtract);
    RunProgram(2000);
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    const std::string& text = desk().MessageBoxes()[0].text;
    const std::string prefix = "Unable to write the file: " + out + "/image";
    // rfind from position 0 can match just at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    // Every file before the named one holds exactly its picture.
    const int first = std::atoi(text.c_str() + prefix.size());
    ASSERT_LT(first, 4);
    for (int id = 0; id < first; ++id) {
        EXPECT_EQ(testing_support::ReadBytes(out + "/image" + std::to_string(id) + ".jpg"),
                  embedded[static_cast<size_t>(id)].second);
    }
}

}  // namespace
