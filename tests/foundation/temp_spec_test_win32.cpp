/*
 * Exercises temporary names on Windows, with TMP pointed at a scratch folder. As names count down
 * within a run folder, tests read the counter from one result and predict the next, or occupy the
 * predicted names to force a skip. Other tests place a file or a junction where the private folder
 * belongs and expect a refusal that leaves the caller's data and the junction's target untouched.
 * The run folder outlives a single call, so the fixture releases it after each test.
 */
#include "foundation/temp_spec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/file.h"
#include "foundation/run_temp_folder.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// Points TMP (what GetTempPathA reads first) at a scratch folder for the
// test and restores it after.
class TempSpecTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        const char* old = std::getenv("TMP");
        // An empty TMP counts as absent, so TearDown removes the variable instead of setting it to
        // nothing.
        hadTmp = old != nullptr && old[0] != '\0';
        if (hadTmp) savedTmp = old;
        testing_support::SetEnvironment("TMP", scratch.folder());
        privateFolder = scratch.PathOf("glimmerly");
    }
    void TearDown() override {
        // Comes before the environment is restored, and before the scratch member, which is
        // destroyed only after TearDown, goes away.
        ReleaseRunTempFolder();
        if (hadTmp) {
            testing_support::SetEnvironment("TMP", savedTmp);
        } else {
            testing_support::UnsetEnvironment("TMP");
        }
    }

    static unsigned CounterOf(const std::string& path) {
        return static_cast<unsigned>(std::strtoul(path.substr(path.size() - 8, 4).c_str(), nullptr, 16));
    }
    static std::string NameFor(const std::string& folder, unsigned counter) {
        char name[32];
        std::snprintf(name, sizeof(name), "/axi%04X.TMP", counter & 0xFFFFu);
        return folder + name;
    }
    static std::string RunFolderOf(const std::string& path) {
        return path.substr(0, path.rfind('/'));
    }
    static bool Exists(const std::string& path) {
        std::error_code error;
        // The overload with an error code does not throw; a failed query reads as "does not
        // exist".
        return std::filesystem::exists(path, error);
    }

    FakeProgramFolder scratch;
    std::string privateFolder;
    std::string savedTmp;
    bool hadTmp = false;
};

TEST_F(TempSpecTest, NamesDescendInAPrivateFolderAndDoNotExist) {
    CFileSp first;
    first.status = resIOError;
    ASSERT_EQ(MakeTempSpec(first), resOK);
    EXPECT_EQ(first.status, resIOError);  // left as it was
    std::string path = first.path;
    // In this run's own folder inside the private one.
    const std::string runFolder = RunFolderOf(path);
    EXPECT_EQ(runFolder.substr(0, privateFolder.size() + 5), privateFolder + "/run-") << path;
    // The search starts past the separator after the private folder, so finding no further slash
    // means the run folder is its direct child.
    EXPECT_EQ(runFolder.find('/', privateFolder.size() + 1), std::string::npos) << path;
    EXPECT_EQ(path.substr(runFolder.size(), 4), "/axi");
    EXPECT_EQ(path.substr(path.size() - 4), ".TMP");
    // "/axi", four hex digits and ".TMP" add up to 12.
    EXPECT_EQ(path.size(), runFolder.size() + 12);
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(std::filesystem::is_directory(privateFolder));
    EXPECT_TRUE(std::filesystem::is_directory(runFolder));

    CFileSp second;
    ASSERT_EQ(MakeTempSpec(second), resOK);
    // One comparison covers both rules: the second call stays in the same run folder, and its
    // counter is one lower.
    EXPECT_EQ(std::string(second.path), NameFor(runFolder, CounterOf(path) - 1));
}

TEST_F(TempSpecTest, SkipsNamesThatExist) {
    CFileSp probe;
    ASSERT_EQ(MakeTempSpec(probe), resOK);
    const std::string runFolder = RunFolderOf(probe.path);
    unsigned next = CounterOf(probe.path) - 1;
    // Occupy the next two names: a file and a folder.
    ASSERT_TRUE(WriteWholeFile(NameFor(runFolder, next), "x", 1));
    ASSERT_TRUE(testing_support::MakeFolder(NameFor(runFolder, next - 1)));

    CFileSp spec;
    ASSERT_EQ(MakeTempSpec(spec), resOK);
    // With a probe of 0010, the names 000F and 000E are taken and 000D is expected.
    EXPECT_EQ(std::string(spec.path), NameFor(runFolder, next - 2));
    EXPECT_FALSE(Exists(spec.path));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(NameFor(runFolder, next), content));
    EXPECT_EQ(content, "x");
}

TEST_F(TempSpecTest, RefusesAFileAtTheFolderName) {
    // Must be in place before the first request for a name, because that request would otherwise
    // create the folder here.
    ASSERT_TRUE(WriteWholeFile(privateFolder, "x", 1));
    CFileSp spec;
    ASSERT_EQ(spec.Set("C:/unchanged"), resOK);
    EXPECT_EQ(MakeTempSpec(spec), resNoPermission);
    EXPECT_STREQ(spec.path, "C:/unchanged");
    char folder[kFileSpPathCapacity];
    EXPECT_EQ(PrivateTempFolder(folder, sizeof(folder)), resNoPermission);
}

TEST_F(TempSpecTest, RefusesAJunctionAtTheFolderName) {
    const std::string elsewhere = scratch.PathOf("elsewhere");
    ASSERT_TRUE(testing_support::MakeFolder(elsewhere));
    // Making a junction may fail on some systems, in which case the test is skipped rather than
    // failed.
    if (!testing_support::MakeFolderLink(privateFolder, elsewhere)) {
        GTEST_SKIP() << "this system cannot make a junction";
    }
    CFileSp spec;
    EXPECT_EQ(MakeTempSpec(spec), resNoPermission);
    char folder[kFileSpPathCapacity];
    EXPECT_EQ(PrivateTempFolder(folder, sizeof(folder)), resNoPermission);
    // The buffer was never initialised, so an empty string shows that the refusal itself wrote the
    // terminator.
    EXPECT_STREQ(folder, "");
    // A run folder created through the junction would appear here.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(TempSpecTest, FolderFromTheSystemTemporaryFolder) {
    char folder[kFileSpPathCapacity];
    ASSERT_EQ(PrivateTempFolder(folder, sizeof(folder)), resOK);
    EXPECT_EQ(std::string(folder), privateFolder);
    // Too long for a temporary name after it.
    EXPECT_EQ(PrivateTempFolder(folder, privateFolder.size() + 4), resBadPath);
    // The name alone touches nothing.
    std::filesystem::remove(privateFolder);
    // The folder was just removed, which works only while it is empty, so PrivateTempFolder must
    // not have left a run folder inside. Its continued absence shows that this call only builds
    // the name.
    ASSERT_EQ(PrivateTempFolderName(folder, sizeof(folder)), resOK);
    EXPECT_EQ(std::string(folder), privateFolder);
    EXPECT_FALSE(Exists(privateFolder));
}

}  // namespace
