// Run folders on Windows: held by an unshared "lock" file while their run
// lives. TMP (what GetTempPathA reads first) points at a scratch folder.

#include "foundation/run_temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <string>

#include "foundation/file_sp.h"
#include "foundation/temp_spec.h"
#include "platform/system_paths.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::EntryExists;
using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// Gives each test a scratch folder as its temporary folder and lets go of the run folder
// afterwards. The run folder is state of the whole process, so without the release a test would
// start with the folder of the one before.
class RunTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        const char* old = std::getenv("TMP");
        // An empty TMP counts as not set, and TearDown then removes the variable instead of
        // restoring it.
        hadTmp = old != nullptr && old[0] != '\0';
        // Copied into a string, because the pointer from getenv need not stay good once the
        // environment is changed.
        if (hadTmp) savedTmp = old;
        testing_support::SetEnvironment("TMP", scratch.folder());
        privateFolder = scratch.PathOf("glimmerly");
    }
    void TearDown() override {
        // Released first, while TMP still points at the folder the test used.
        ReleaseRunTempFolder();
        if (hadTmp) {
            testing_support::SetEnvironment("TMP", savedTmp);
        } else {
            testing_support::UnsetEnvironment("TMP");
        }
    }

    std::string MakeRunFolder() {
        char folder[kFileSpPathCapacity];
        EXPECT_EQ(RunTempFolder(folder, sizeof(folder)), resOK);
        return folder;
    }
    // A run folder as a run leaves it: a picture and its lock file.
    void PlantFolder(const std::string& name, bool withLock = true) {
        const std::string folder = privateFolder + "/" + name;
        // Made on each call, so a test may plant several folders or start without a private
        // folder.
        ASSERT_TRUE(testing_support::MakeFolder(privateFolder));
        ASSERT_TRUE(testing_support::MakeFolder(folder)) << name;
        ASSERT_TRUE(WriteWholeFile(folder + "/axiFFFF.TMP.jpg", "jpeg", 4)) << name;
        if (withLock) {
            ASSERT_TRUE(WriteWholeFile(folder + "/lock", "", 0)) << name;
        }
    }
    std::set<std::string> Entries() {
        std::set<std::string> names;
        // Looks only for these fixed names. The run's own folder has a name that varies, and
        // leaving it out keeps the comparison exact.
        for (const char* name : {"run-dead-1", "run-held-1", "run-nolock-1", "run-link-1", "keep-me"}) {
            if (EntryExists(privateFolder + "/" + name)) names.insert(name);
        }
        return names;
    }

    FakeProgramFolder scratch;
    std::string privateFolder;
    std::string savedTmp;
    bool hadTmp = false;
};

TEST_F(RunTempFolderTest, IsOneFolderPerRunUntilReleasedWithWhatItHolds) {
    const std::string first = MakeRunFolder();
    // The five added characters are those of "/run-".
    EXPECT_EQ(first.substr(0, privateFolder.size() + 5), privateFolder + "/run-");
    EXPECT_EQ(MakeRunFolder(), first);
    CFileSp spec;
    ASSERT_EQ(MakeTempSpec(spec), resOK);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(spec.path).rfind(first + "/axi", 0), 0u) << spec.path;
    ASSERT_TRUE(WriteWholeFile(std::string(spec.path) + ".jpg", "jpeg", 4));

    ReleaseRunTempFolder();
    EXPECT_FALSE(EntryExists(first));
    EXPECT_TRUE(EntryExists(privateFolder));

    const std::string second = MakeRunFolder();
    // The name is not used again within the process, even though the first folder is gone.
    EXPECT_NE(second, first);
    EXPECT_TRUE(EntryExists(second));
}

TEST_F(RunTempFolderTest, ItsFolderCannotBeRemovedWhileTheRunHoldsIt) {
    const std::string folder = MakeRunFolder();
    // The run has its lock file open without sharing, so Windows refuses to delete it. The folder
    // is then not empty, which makes _rmdir fail as well.
    EXPECT_NE(_unlink((folder + "/lock").c_str()), 0);
    EXPECT_NE(_rmdir(folder.c_str()), 0);
    EXPECT_EQ(MakeRunFolder(), folder);
}

TEST_F(RunTempFolderTest, ANewTemporaryFolderGetsANewRunFolder) {
    const std::string first = MakeRunFolder();
    FakeProgramFolder elsewhere;
    ASSERT_TRUE(elsewhere.ok());
    testing_support::SetEnvironment("TMP", elsewhere.folder());
    // The folder in use is tied to the temporary folder it was made in. A changed TMP makes this
    // call give up the old one instead of returning it again.
    const std::string second = MakeRunFolder();
    EXPECT_EQ(second.rfind(elsewhere.PathOf("glimmerly/run-"), 0), 0u) << second;
    EXPECT_FALSE(EntryExists(first));   // the old one was let go and removed
    // TearDown would be too late: elsewhere is a local object and is gone by then, while the run
    // folder lies inside it.
    ReleaseRunTempFolder();
}

TEST_F(RunTempFolderTest, AskedWithTooLittleRoomItSaysSo) {
    const std::string folder = MakeRunFolder();
    char out[kFileSpPathCapacity];
    // The path and its closing null would just fit, yet this is refused: RunTempFolder wants more
    // room than the bare path takes.
    EXPECT_EQ(RunTempFolder(out, folder.size() + 1), resBadPath);
    EXPECT_EQ(RunTempFolder(nullptr, sizeof(out)), resBadParameter);
}

TEST_F(RunTempFolderTest, StaleFoldersGoAndHeldOnesStay) {
    // Made before the clearing, which must spare the folder of the run that calls it.
    const std::string own = MakeRunFolder();
    ASSERT_TRUE(WriteWholeFile(own + "/axiFFFF.TMP.jpg", "mine", 4));
    PlantFolder("run-dead-1");
    PlantFolder("run-held-1");
    PlantFolder("run-nolock-1", false);   // being made by a starting run
    PlantFolder("keep-me");
    // Another show holds its folder: its lock open without sharing.
    const std::string held = privateFolder + "/run-held-1";
    // Sharing modes on Windows also apply between two handles of one process, so no second process
    // is needed to play the other show.
    int lock = -1;
    ASSERT_EQ(_sopen_s(&lock, (held + "/lock").c_str(), _O_WRONLY | _O_BINARY, _SH_DENYRW, 0), 0);

    ClearStaleTempFolders();
    // Only the folder with a free lock went. One without a lock file stays, since it may belong to
    // a run that has not made its lock yet, and so does a name without the "run-" prefix.
    EXPECT_EQ(Entries(), (std::set<std::string>{"run-held-1", "run-nolock-1", "keep-me"}));
    EXPECT_TRUE(EntryExists(held + "/axiFFFF.TMP.jpg"));
    std::string content;
    EXPECT_TRUE(ReadWholeFile(own + "/axiFFFF.TMP.jpg", content));
    EXPECT_EQ(content, "mine");

    // Once its show has ended the held folder goes too.
    _close(lock);
    ClearStaleTempFolders();
    EXPECT_FALSE(EntryExists(held));
    EXPECT_TRUE(EntryExists(own));
}

// An earlier process with the same id may have left folders under the
// names this run would take: the next free one is used.
TEST_F(RunTempFolderTest, ANameThatIsTakenIsPassedOver) {
    ASSERT_TRUE(testing_support::MakeFolder(privateFolder));
    const std::string prefix = privateFolder + "/run-" + std::to_string(_getpid()) + "-";
    // Takes the numbers 0 to 255 under this process's prefix, so 256 is the lowest that can be
    // free.
    for (int n = 0; n < 256; ++n) {
        ASSERT_TRUE(testing_support::MakeFolder(prefix + std::to_string(n)));
    }
    const std::string folder = MakeRunFolder();
    ASSERT_EQ(folder.rfind(prefix, 0), 0u) << folder;
    // At least 256 and not exactly, so the test does not depend on where the numbering stands when
    // it starts.
    EXPECT_GE(std::stoul(folder.substr(prefix.size())), 256u) << folder;
    EXPECT_TRUE(EntryExists(folder + "/lock"));
}

// A clearing stopped halfway (a file in the folder could not be deleted)
// leaves the folder its lock, so that a later start clears it.
TEST_F(RunTempFolderTest, AFolderThatCouldNotBeEmptiedIsClearedLater) {
    PlantFolder("run-dead-1");
    const std::string dead = privateFolder + "/run-dead-1";
    int busy = -1;
    // Opened without sharing, the picture cannot be deleted, which stops the clearing halfway.
    ASSERT_EQ(_sopen_s(&busy, (dead + "/axiFFFF.TMP.jpg").c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, 0), 0);
    ClearStaleTempFolders();
    EXPECT_TRUE(EntryExists(dead + "/axiFFFF.TMP.jpg"));
    // The lock has to be the last file to go. A folder that lost it early would look like one
    // still being made and would be passed over by later clearings.
    EXPECT_TRUE(EntryExists(dead + "/lock"));
    _close(busy);
    ClearStaleTempFolders();
    EXPECT_FALSE(EntryExists(dead));
}

TEST_F(RunTempFolderTest, AJunctionUnderARunFolderNameIsNotFollowed) {
    // The victim looks like an ended run's folder: lock and picture.
    const std::string victim = scratch.PathOf("victim");
    ASSERT_TRUE(testing_support::MakeFolder(victim));
    // With a free lock inside, the folder would be cleared if the junction were followed, so its
    // survival shows that it was not.
    ASSERT_TRUE(WriteWholeFile(victim + "/lock", "", 0));
    ASSERT_TRUE(WriteWholeFile(victim + "/precious", "precious", 8));
    ASSERT_TRUE(testing_support::MakeFolder(privateFolder));
    if (!testing_support::MakeFolderLink(privateFolder + "/run-link-1", victim)) {
        GTEST_SKIP() << "this system cannot make a junction";
    }
    ClearStaleTempFolders();
    EXPECT_TRUE(EntryExists(victim + "/lock"));
    EXPECT_TRUE(EntryExists(victim + "/precious"));
}

TEST_F(RunTempFolderTest, APrivateFolderThatIsAJunctionIsNotTouched) {
    const std::string victim = scratch.PathOf("victim");
    ASSERT_TRUE(testing_support::MakeFolder(victim));
    ASSERT_TRUE(testing_support::MakeFolder(victim + "/run-dead-1"));
    ASSERT_TRUE(WriteWholeFile(victim + "/run-dead-1/lock", "", 0));
    ASSERT_TRUE(WriteWholeFile(victim + "/run-dead-1/precious", "precious", 8));
    // The private folder must not exist yet, as the junction takes its name.
    if (!testing_support::MakeFolderLink(privateFolder, victim)) {
        GTEST_SKIP() << "this system cannot make a junction";
    }
    ClearStaleTempFolders();
    EXPECT_TRUE(EntryExists(victim + "/run-dead-1/precious"));
    char folder[kFileSpPathCapacity];
    // A new run does not settle behind the junction either: it gets an error and no folder.
    EXPECT_EQ(RunTempFolder(folder, sizeof(folder)), resNoPermission);
}

// Run by the test below as a process of its own: makes its folder and a
// picture, then ends without tidying.
TEST(RunTempFolderChild, DISABLED_MakesAPictureAndEndsUntidily) {
    // Uses no fixture, so TMP stays as the parent test set it and nothing is released at the end.
    // The DISABLED_ prefix keeps this out of ordinary runs.
    CFileSp spec;
    const bool made = MakeTempSpec(spec) == resOK &&
                      WriteWholeFile(std::string(spec.path) + ".jpg", "jpeg", 4);
    // Ends the process without running destructors or exit handlers, so no tidying can happen on
    // the way out. The exit code tells the parent whether the picture was made.
    std::_Exit(made ? 0 : 3);
}

TEST_F(RunTempFolderTest, AFolderOfARunThatDiedIsCleared) {
    std::string program;
    ASSERT_TRUE(plat::RunningProgramPath(program));
    // _spawnv joins the arguments with spaces into one command line, so a program path with spaces
    // needs quotes there. The path given as the program to start goes without them.
    const std::string quoted = "\"" + program + "\"";
    const char* const args[] = {quoted.c_str(), "--gtest_filter=RunTempFolderChild.*",
                                "--gtest_also_run_disabled_tests", nullptr};
    // With _P_WAIT the call returns the child's exit code, so 0 means that the child ran and made
    // its picture.
    ASSERT_EQ(_spawnv(_P_WAIT, program.c_str(), args), 0);
    ASSERT_NE(_rmdir(privateFolder.c_str()), 0);   // it left its folder

    ClearStaleTempFolders();
    // _rmdir removes only an empty folder, so its success shows that the clearing took the dead
    // run's folder whole.
    EXPECT_EQ(_rmdir(privateFolder.c_str()), 0);   // nothing left inside
}

// Neither clearing nor releasing may create the private folder as a side effect; only asking for a
// run folder does.
TEST_F(RunTempFolderTest, NothingIsMadeWhenThereIsNoPrivateFolder) {
    ClearStaleTempFolders();
    EXPECT_FALSE(EntryExists(privateFolder));
    ReleaseRunTempFolder();
    EXPECT_FALSE(EntryExists(privateFolder));
}

}  // namespace
