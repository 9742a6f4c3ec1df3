// The File menu's Extract and the Community menu's RealPix export, run from
// the menu bar of the whole program on the in-memory desktop.

#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "support/player_show.h"
#include "support/program_folder.h"

namespace {

using plat::VirtualDesktop;
using testing_support::FakeProgramFolder;

class ExportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        tempDir = std::make_unique<testing_support::ScopedTempDir>(program.PathOf("tmp"));
        out = program.PathOf("Out");
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    }
    void TearDown() override { tempDir.reset(); }
    VirtualDesktop& desk() { return program.desk(); }

    // A show of embedded pictures, as a packed program carries them.
    void EmbedPictures(int count) {
        std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
        const uint32_t colours[] = {0xC02010, 0x10C020, 0x2010C0, 0x808080};
        for (int id = 0; id < count; ++id) {
            blobs.emplace_back(id, testing_support::SolidJpeg(64 + id, 48, colours[id % 4]));
        }
        embedded = blobs;
        const std::string store = program.PathOf("store.zip");
        ASSERT_TRUE(testing_support::WriteEmbeddedStore(store, blobs));
        desk().SetEmbeddedStorePath(store);
    }
    void At(uint32_t ms, std::function<void()> action) { desk().ScriptAction(ms, std::move(action)); }
    void CommandAt(uint32_t ms, uint32_t id) {
        At(ms, [id] {
            plat::Message m;
            m.window = gMainWindow;
            m.type = plat::MsgType::Command;
            m.wParam = id;
            plat::PostMessage(m);
        });
    }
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
    for (const auto& blob : embedded) {
        const std::string path = out + "/image" + std::to_string(blob.first) + ".jpeg";
        EXPECT_EQ(Content(path), std::string(blob.second.begin(), blob.second.end())) << path;
    }
    struct stat info;
    EXPECT_NE(stat((out + "/pics.jpeg").c_str(), &info), 0);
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
    EXPECT_EQ(Content(out + "/image0.JPG"),
              std::string(embedded[0].second.begin(), embedded[0].second.end()));
}

}  // namespace
