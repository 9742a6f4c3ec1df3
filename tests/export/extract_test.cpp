#include "export/extract.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/get_put_file.h"
#include "support/player_show.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using plat::VirtualDesktop;
using testing_support::FakeProgramFolder;

// Sorted because readdir promises no order, while the tests compare the whole list at once. A
// folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // readdir also reports the folder itself and its parent, which would spoil the exact
            // comparisons.
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ExtractTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was not made.
        ASSERT_TRUE(program.ok());
        out = program.PathOf("Out");
        ASSERT_TRUE(testing_support::MakeFolder(out));
    }
    VirtualDesktop& desk() { return program.desk(); }

    // Embedded images with these ids and contents (some bytes of each kind,
    // a zero and a line feed included, so that nothing may be text-mangled).
    void UseImages(const std::vector<std::pair<int, std::string>>& images) {
        std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
        for (const auto& image : images) {
            // The range constructor goes by the string's length, so zero bytes inside an image are
            // copied and an empty string becomes an image of no bytes.
            blobs.emplace_back(image.first, std::vector<uint8_t>(image.second.begin(), image.second.end()));
        }
        const std::string store = program.PathOf("store.zip");
        // A fatal failure here leaves only this helper, before the store path is set; the calling
        // test still runs on.
        ASSERT_TRUE(testing_support::WriteEmbeddedStore(store, blobs));
        desk().SetEmbeddedStorePath(store);
    }
    // The explicit lengths matter: the second literal starts with a zero byte and would otherwise
    // become an empty string. Body(0) is 11 + 1 + 5 = 17 bytes.
    static std::string Body(int id) {
        return std::string("\xFF\xD8 picture ", 11) + std::to_string(id) + std::string("\0\n\r\xFF\xD9", 5);
    }
    std::string Content(const std::string& path) {
        std::string content;
        // EXPECT is used because gtest's fatal assertions cannot return from a function that has a
        // result; the path in the message tells which file failed.
        EXPECT_TRUE(testing_support::ReadWholeFile(path, content)) << path;
        return content;
    }
    ResultCode ExtractTo(const std::string& answer) {
        // The answer must be queued first, since the dialog opens and closes inside the call that
        // follows.
        desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(answer));
        return ExtractEmbeddedImages(nullptr);
    }

    FakeProgramFolder program;
    std::string out;
};

// The chosen name gives only the folder and the extension. Its stem is dropped, so pics.jpeg leads
// to image0.jpeg and so on, and no file called pics appears.
TEST_F(ExtractTest, ThreeImagesGoBesideTheChosenNameWithItsExtension) {
    UseImages({{0, Body(0)}, {1, Body(1)}, {2, Body(2)}});
    EXPECT_EQ(ExtractTo(out + "/pics.jpeg"), resOK);
    EXPECT_EQ(FolderEntries(out),
              (std::vector<std::string>{"image0.jpeg", "image1.jpeg", "image2.jpeg"}));
    for (int id = 0; id < 3; ++id) {
        EXPECT_EQ(Content(out + "/image" + std::to_string(id) + ".jpeg"), Body(id)) << id;
    }
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

TEST_F(ExtractTest, ANameWithoutExtensionGetsTheDefaultOne) {
    UseImages({{0, Body(0)}, {1, Body(1)}});
    EXPECT_EQ(ExtractTo(out + "/pics"), resOK);
    // The default extension is used with its capitals as they are, in contrast to a typed one such
    // as .jpeg.
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"image0.JPG", "image1.JPG"}));
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    const VirtualDesktop::SaveDialogRecord& record = desk().SaveDialogs()[0];
    EXPECT_EQ(record.defaultExtension, "JPG");
    ASSERT_EQ(record.filter.size(), 1u);
    EXPECT_EQ(record.filter[0].first, "JPEG files: *.*");
    EXPECT_EQ(record.filter[0].second, "*.*");
}

#ifndef _WIN32  // an empty resource cannot be stored in a Windows program
// Id 1 exists but holds no bytes, so it is passed over and the run goes on to id 2. Id 3 does not
// exist, which ends the run, so id 4 is never written. Neither case counts as an error.
TEST_F(ExtractTest, TheFirstMissingIdEndsAndAnEmptyImageLeavesAGap) {
    UseImages({{0, Body(0)}, {1, ""}, {2, Body(2)}, {4, Body(4)}});
    EXPECT_EQ(ExtractTo(out + "/x.jpg"), resOK);
    EXPECT_EQ(FolderEntries(out), (std::vector<std::string>{"image0.jpg", "image2.jpg"}));
    EXPECT_EQ(Content(out + "/image2.jpg"), Body(2));
    EXPECT_TRUE(desk().MessageBoxes().empty());
}
#endif

TEST_F(ExtractTest, AnExistingFileEndsUpHoldingExactlyTheNewBytes) {
    // Far longer than the 17 new bytes: if the old file were overwritten without being cut, 4983
    // old bytes would remain behind them.
    const std::string longer(5000, 'o');
    ASSERT_TRUE(testing_support::WriteWholeFile(out + "/image0.jpg", longer.data(), longer.size()));
    UseImages({{0, Body(0)}});
    EXPECT_EQ(ExtractTo(out + "/image0.jpg"), resOK);
    EXPECT_EQ(Content(out + "/image0.jpg"), Body(0));
    // The dialog asked before "replacing" the chosen name.
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    EXPECT_EQ(desk().SaveDialogs()[0].overwritePrompts.size(), 1u);
}

// The prompt concerns keep.jpg, the name picked in the dialog, while the bytes go to image0.jpg.
// The picked file therefore keeps its content although the user agreed to replace it.
TEST_F(ExtractTest, ChoosingAnExistingNameAsksEvenThoughThatFileIsNotWritten) {
    ASSERT_TRUE(testing_support::WriteWholeFile(out + "/keep.jpg", "keep", 4));
    UseImages({{0, Body(0)}});
    EXPECT_EQ(ExtractTo(out + "/keep.jpg"), resOK);
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    EXPECT_EQ(desk().SaveDialogs()[0].overwritePrompts,
              std::vector<std::string>{out + "/keep.jpg"});
    EXPECT_EQ(Content(out + "/keep.jpg"), "keep");
    EXPECT_EQ(Content(out + "/image0.jpg"), Body(0));
}

// A cancelled dialog and a failed one give the same result code. The empty cursor list shows that
// the wait cursor does not go up unless the dialog yields a name.
TEST_F(ExtractTest, CancelAndDialogFailureWriteNothing) {
    UseImages({{0, Body(0)}});
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
    EXPECT_EQ(ExtractEmbeddedImages(nullptr), resCancelled);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Failed(0x3003));
    EXPECT_EQ(ExtractEmbeddedImages(nullptr), resCancelled);
    EXPECT_EQ(desk().SaveDialogs().size(), 2u);
    EXPECT_TRUE(FolderEntries(out).empty());
    EXPECT_TRUE(desk().MessageBoxes().empty());
    EXPECT_TRUE(desk().CursorChanges().empty());
}

// No store is set up here, so id 0 is already missing. The dialog still comes first, and finding
// nothing to write counts as success.
TEST_F(ExtractTest, WithoutEmbeddedImagesTheDialogIsShownAndNothingWritten) {
    EXPECT_EQ(ExtractTo(out + "/pics.jpg"), resOK);
    EXPECT_EQ(desk().SaveDialogs().size(), 1u);
    EXPECT_TRUE(FolderEntries(out).empty());
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

// The result is resCancelled even though images 0 and 2 reach the disk. Only the first failure,
// image1.jpg, gets a message; the later one on image3.jpg adds no second box.
TEST_F(ExtractTest, AFileThatCannotBeWrittenIsNamedOnceAndTheRestAreWritten) {
    UseImages({{0, Body(0)}, {1, Body(1)}, {2, Body(2)}, {3, Body(3)}});
    // image1.jpg and image3.jpg are folders: they cannot be opened as files.
    ASSERT_TRUE(testing_support::MakeFolder((out + "/image1.jpg")));
    ASSERT_TRUE(testing_support::MakeFolder((out + "/image3.jpg")));
    EXPECT_EQ(ExtractTo(out + "/p.jpg"), resCancelled);
    EXPECT_EQ(Content(out + "/image0.jpg"), Body(0));
    EXPECT_EQ(Content(out + "/image2.jpg"), Body(2));
    // Fatal, because the next line takes element 0 of this list.
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    const VirtualDesktop::MessageBoxRecord& box = desk().MessageBoxes()[0];
    EXPECT_EQ(box.text, "Unable to write the file: " + out + "/image1.jpg");
    EXPECT_EQ(box.icon, plat::MessageIcon::Error);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(box.taskModal);
    EXPECT_TRUE(box.setForeground);
    // The wait cursor was down again before the message went up.
    EXPECT_EQ(desk().CursorChanges(),
              (std::vector<plat::CursorKind>{plat::CursorKind::Wait, plat::CursorKind::Arrow}));
}

// One image gives the pair Wait, Arrow; the test above expects the same two changes for four
// images, so the cursor is switched per run and not per file.
TEST_F(ExtractTest, TheWaitCursorIsUpWhileTheFilesAreWritten) {
    UseImages({{0, Body(0)}});
    EXPECT_EQ(ExtractTo(out + "/c.jpg"), resOK);
    EXPECT_EQ(desk().CursorChanges(),
              (std::vector<plat::CursorKind>{plat::CursorKind::Wait, plat::CursorKind::Arrow}));
    EXPECT_EQ(desk().Cursor(), plat::CursorKind::Arrow);
}

TEST_F(ExtractTest, WriteResourceFileRefusesLinks) {
    const std::string bytes = Body(0);
    // Lies outside Out, so it can change only if the write follows the link.
    const std::string target = program.PathOf("victim");
    ASSERT_TRUE(testing_support::WriteWholeFile(target, "safe", 4));
    if (!testing_support::MakeFileLink(out + "/image0.jpg", target)) {
        GTEST_SKIP() << "this system lets this user make no link";
    }
    CFileSp spec;
    spec.Set((out + "/image0.jpg").c_str());
    // Any failure code will do here; what counts is that the link's target keeps its content.
    EXPECT_NE(WriteResourceFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), spec),
              resOK);
    EXPECT_EQ(Content(target), "safe");
}

// Missing parent folders are reported, not created.
TEST_F(ExtractTest, WriteResourceFileReportsAMissingFolder) {
    const std::string bytes = Body(0);
    CFileSp missingFolder;
    missingFolder.Set((out + "/no/such/image0.jpg").c_str());
    EXPECT_EQ(WriteResourceFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                missingFolder),
              resFileNotFound);
}

}  // namespace
