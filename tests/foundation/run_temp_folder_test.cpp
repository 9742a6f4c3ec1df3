#include "foundation/run_temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "foundation/file_sp.h"
#include "foundation/temp_spec.h"
#include "support/program_folder.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::LocatedPath;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Points TMPDIR at a scratch folder and lets go of this run's folder after
// each test, so that every test starts with none.
class RunTempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        const char* old = std::getenv("TMPDIR");
        hadTmpDir = old != nullptr;
        if (hadTmpDir) savedTmpDir = old;
        setenv("TMPDIR", scratch.folder().c_str(), 1);
        privateFolder = scratch.PathOf("glimmerly-" + std::to_string(geteuid()));
    }
    void TearDown() override {
        ReleaseRunTempFolder();
        if (hadTmpDir) {
            setenv("TMPDIR", savedTmpDir.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    std::string MakeRunFolder() {
        char folder[kFileSpPathCapacity];
        EXPECT_EQ(RunTempFolder(folder, sizeof(folder)), resOK);
        return folder;
    }
    // The names in the private folder.
    std::set<std::string> Entries() {
        std::set<std::string> names;
        for (const std::string& name : {std::string("run-dead01"), std::string("run-held01"),
                                        std::string("run-link01"), std::string(".new-old001"),
                                        std::string(".new-new001"), std::string("keep-me")}) {
            if (Exists(privateFolder + "/" + name)) names.insert(name);
        }
        return names;
    }
    // A folder in the private folder holding one file, as an ended run leaves it.
    void PlantFolder(const std::string& name) {
        const std::string folder = privateFolder + "/" + name;
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << name;
        ASSERT_TRUE(WriteWholeFile(folder + "/axiFFFF.TMP.jpg", "jpeg", 4)) << name;
    }

    FakeProgramFolder scratch;
    std::string privateFolder;
    std::string savedTmpDir;
    bool hadTmpDir = false;
};

TEST_F(RunTempFolderTest, IsOneFolderPerRunUntilReleasedWithWhatItHolds) {
    const std::string first = MakeRunFolder();
    const std::string located = LocatedPath(first);
    EXPECT_EQ(located.substr(0, privateFolder.size() + 5), privateFolder + "/run-") << located;
    EXPECT_EQ(MakeRunFolder(), first);
    CFileSp spec;
    ASSERT_EQ(MakeTempSpec(spec), resOK);
    EXPECT_EQ(std::string(spec.path).rfind(first + "/axi", 0), 0u) << spec.path;
    ASSERT_TRUE(WriteWholeFile(first + "/axiFFFF.TMP.jpg", "jpeg", 4));
    EXPECT_TRUE(Exists(located + "/axiFFFF.TMP.jpg"));
    ASSERT_EQ(symlink("/nowhere", (first + "/link").c_str()), 0);
    // What a program run from the folder may nest there goes too, links in
    // it as links.
    ASSERT_TRUE(WriteWholeFile(scratch.PathOf("outside"), "outside", 7));
    ASSERT_EQ(mkdir((first + "/sub").c_str(), 0700), 0);
    ASSERT_TRUE(WriteWholeFile(first + "/sub/file", "x", 1));
    ASSERT_EQ(symlink(scratch.PathOf("outside").c_str(), (first + "/sub/link").c_str()), 0);

    ReleaseRunTempFolder();
    EXPECT_FALSE(Exists(located));
    EXPECT_TRUE(Exists(privateFolder));
    EXPECT_TRUE(Exists(scratch.PathOf("outside")));
    // No staging folder stays behind either.
    EXPECT_EQ(rmdir(privateFolder.c_str()), 0);

    const std::string second = LocatedPath(MakeRunFolder());
    EXPECT_NE(second, located);
    EXPECT_TRUE(Exists(second));
}

TEST_F(RunTempFolderTest, AFolderRemovedUnderTheRunIsMadeAgain) {
    const std::string first = LocatedPath(MakeRunFolder());
    ASSERT_EQ(rmdir(first.c_str()), 0);
    const std::string second = MakeRunFolder();
    EXPECT_TRUE(Exists(second));
    EXPECT_NE(LocatedPath(second), first);
}

// Another user of a shared temporary folder that is not sticky can rename
// the private folder and put a link to a folder of theirs in its place.
// What the run makes and reads after the check stays in the folder it
// checked.
TEST_F(RunTempFolderTest, APrivateFolderSwappedForALinkLeadsNowhere) {
    const std::string attacker = scratch.PathOf("attacker");
    ASSERT_EQ(mkdir(attacker.c_str(), 0777), 0);
    const std::string folder = MakeRunFolder();
    const std::string located = LocatedPath(folder);
    const std::string moved = privateFolder + ".moved";
    ASSERT_EQ(rename(privateFolder.c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(attacker.c_str(), privateFolder.c_str()), 0);

    char again[kFileSpPathCapacity];
    ASSERT_EQ(RunTempFolder(again, sizeof(again)), resOK);
    EXPECT_EQ(again, folder);
    CFileSp spec;
    ASSERT_EQ(MakeTempSpec(spec), resOK);
    ASSERT_TRUE(WriteWholeFile(std::string(spec.path) + ".jpg", "jpeg", 4));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(std::string(spec.path) + ".jpg", content));
    EXPECT_EQ(content, "jpeg");
    const std::string name = std::string(spec.path).substr(folder.size());
    EXPECT_TRUE(Exists(moved + located.substr(privateFolder.size()) + name + ".jpg"));

    ReleaseRunTempFolder();
    EXPECT_EQ(rmdir(attacker.c_str()), 0) << "something was made in the other user's folder";
    EXPECT_EQ(rmdir(moved.c_str()), 0) << "the run folder was left";
}

// The same swap, made and undone over and over while runs make and release
// their folders: not one of them ever lands in the other user's folder.
TEST_F(RunTempFolderTest, APrivateFolderSwappedMeanwhileIsNeverEntered) {
    const std::string attacker = scratch.PathOf("attacker");
    ASSERT_EQ(mkdir(attacker.c_str(), 0777), 0);
    ASSERT_FALSE(MakeRunFolder().empty());
    ReleaseRunTempFolder();
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        for (int round = 0; !stop.load(); ++round) {
            const std::string aside = privateFolder + ".aside" + std::to_string(round);
            if (rename(privateFolder.c_str(), aside.c_str()) != 0) {
                continue;
            }
            if (symlink(attacker.c_str(), privateFolder.c_str()) == 0) {
                swaps.fetch_add(1);
                for (volatile int spin = 0; spin < 2000; ++spin) {
                }
                unlink(privateFolder.c_str());
            }
            rename(aside.c_str(), privateFolder.c_str());
        }
    });
    int made = 0;
    // At least 400 ms and 50 swaps, unless the machine is too slow for them.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = start + std::chrono::milliseconds(400);
    const auto limit = start + std::chrono::seconds(5);
    for (auto now = start; now < limit && (now < enough || swaps.load() < 50);
         now = std::chrono::steady_clock::now()) {
        CFileSp spec;
        if (MakeTempSpec(spec) == resOK &&
            WriteWholeFile(std::string(spec.path) + ".jpg", "jpeg", 4)) {
            ++made;
        }
        ReleaseRunTempFolder();
    }
    stop.store(true);
    swapper.join();
    EXPECT_GT(made, 0);
    std::error_code error;
    EXPECT_TRUE(std::filesystem::is_empty(attacker, error))
        << "a run went into the other user's folder after " << made << " runs and "
        << swaps.load() << " swaps";
}

TEST_F(RunTempFolderTest, StaleFoldersGoAndHeldOnesStay) {
    const std::string own = MakeRunFolder();
    ASSERT_TRUE(WriteWholeFile(own + "/axiFFFF.TMP.jpg", "mine", 4));
    PlantFolder("run-dead01");
    PlantFolder("run-held01");
    PlantFolder(".new-old001");
    PlantFolder(".new-new001");
    PlantFolder("keep-me");
    // Staging folders count as left behind only when they are old.
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (privateFolder + "/.new-old001").c_str(), old, 0), 0);
    // A link under a run folder's name leads to a victim folder: neither
    // the link's target nor its contents may go.
    const std::string victim = scratch.PathOf("victim");
    ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
    ASSERT_TRUE(WriteWholeFile(victim + "/precious", "precious", 8));
    ASSERT_EQ(symlink(victim.c_str(), (privateFolder + "/run-link01").c_str()), 0);
    // A link inside a stale folder goes as a link.
    ASSERT_TRUE(WriteWholeFile(scratch.PathOf("outside"), "outside", 7));
    ASSERT_EQ(symlink(scratch.PathOf("outside").c_str(),
                      (privateFolder + "/run-dead01/link").c_str()), 0);

    // Another show holds its folder: a lock of another process.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const std::string held = privateFolder + "/run-held01";
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = open(held.c_str(), O_RDONLY | O_DIRECTORY);
        const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        char done = 0;
        (void)!read(release[0], &done, 1);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);

    ClearStaleTempFolders();

    const char done = 1;
    ASSERT_EQ(write(release[1], &done, 1), 1);
    int status = 0;
    waitpid(holder, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

    EXPECT_EQ(Entries(), (std::set<std::string>{"run-held01", "run-link01", ".new-new001", "keep-me"}));
    EXPECT_TRUE(Exists(held + "/axiFFFF.TMP.jpg"));
    std::string content;
    EXPECT_TRUE(ReadWholeFile(victim + "/precious", content));
    EXPECT_TRUE(ReadWholeFile(scratch.PathOf("outside"), content));
    EXPECT_TRUE(ReadWholeFile(own + "/axiFFFF.TMP.jpg", content));
    EXPECT_EQ(content, "mine");

    // Once its show has ended the held folder goes too.
    ClearStaleTempFolders();
    EXPECT_FALSE(Exists(held));
    EXPECT_TRUE(Exists(own));
}

TEST_F(RunTempFolderTest, AFolderOfARunThatDiedIsCleared) {
    // A run that makes its folder and a picture, then ends without tidying.
    const pid_t run = fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        CFileSp spec;
        const bool made = MakeTempSpec(spec) == resOK &&
                          WriteWholeFile(std::string(spec.path) + ".jpg", "jpeg", 4);
        _exit(made ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(rmdir(privateFolder.c_str()), -1);  // it left its folder

    ClearStaleTempFolders();
    EXPECT_EQ(rmdir(privateFolder.c_str()), 0);  // nothing left inside
}

TEST_F(RunTempFolderTest, APrivateFolderNotOursAloneIsNotTouched) {
    ASSERT_EQ(mkdir(privateFolder.c_str(), 0700), 0);
    PlantFolder("run-dead01");
    ASSERT_EQ(chmod(privateFolder.c_str(), 0755), 0);
    ClearStaleTempFolders();
    EXPECT_TRUE(Exists(privateFolder + "/run-dead01/axiFFFF.TMP.jpg"));
}

TEST_F(RunTempFolderTest, NothingIsMadeWhenThereIsNoPrivateFolder) {
    ClearStaleTempFolders();
    EXPECT_FALSE(Exists(privateFolder));
    ReleaseRunTempFolder();
    EXPECT_FALSE(Exists(privateFolder));
}

}  // namespace
