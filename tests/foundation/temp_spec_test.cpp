/*
 * Exercises temporary names on POSIX systems, with TMPDIR pointed at a scratch folder so that the
 * private folder and the run folder inside it can be inspected and tampered with. Most tests first
 * ask MakeTempSpec for a name, read the counter out of it, and predict the next names from that.
 * They then occupy those names, or plant something at the private folder's own name, and check
 * what the following call returns. The environment is shared by the whole process, so the fixture
 * saves and restores it around each test.
 */
#include "foundation/temp_spec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/file.h"
#include "support/program_folder.h"

namespace {

using testing_support::FakeProgramFolder;
using testing_support::LocatedPath;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// Points TMPDIR at a scratch folder for the test and restores it after.
class TempSpecTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        const char* old = std::getenv("TMPDIR");
        hadTmpDir = old != nullptr;
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (hadTmpDir) savedTmpDir = old;
        setenv("TMPDIR", scratch.folder().c_str(), 1);
        privateFolder = scratch.PathOf("glimmerly-" + std::to_string(geteuid()));
    }
    void TearDown() override {
        if (hadTmpDir) {
            setenv("TMPDIR", savedTmpDir.c_str(), 1);
        } else {
            // A variable that was absent is removed rather than set to an empty string, which is a
            // different state for later tests.
            unsetenv("TMPDIR");
        }
    }

    // The counter value a temporary name carries ("axiFFFE.TMP" -> 0xFFFE).
    static unsigned CounterOf(const std::string& path) {
        // The path must have at least eight characters, or the subtraction wraps and substr
        // throws.
        return static_cast<unsigned>(std::strtoul(path.substr(path.size() - 8, 4).c_str(), nullptr, 16));
    }
    static std::string NameFor(const std::string& folder, unsigned counter) {
        char name[32];
        // The mask lets callers subtract past zero: 0 - 1 is 0xFFFFFFFF as an unsigned value and
        // prints as FFFF.
        std::snprintf(name, sizeof(name), "/axi%04X.TMP", counter & 0xFFFFu);
        return folder + name;
    }
    static std::string RunFolderOf(const std::string& path) {
        return path.substr(0, path.rfind('/'));
    }
    static bool Exists(const std::string& path) {
        struct stat info;
        // lstat looks at the link itself, so a dangling link counts as an existing name; stat
        // would report it as missing.
        return lstat(path.c_str(), &info) == 0;
    }

    FakeProgramFolder scratch;
    std::string privateFolder;
    std::string savedTmpDir;
    bool hadTmpDir = false;
};

TEST_F(TempSpecTest, NamesDescendInAPrivateFolderAndDoNotExist) {
    CFileSp first;
    // A value other than success, so that an overwritten status would show.
    first.status = resIOError;
    ASSERT_EQ(MakeTempSpec(first), resOK);
    EXPECT_EQ(first.status, resIOError);  // left as it was
    std::string path = first.path;
    // In this run's own folder, "run-" and six characters, inside the
    // private one.
    const std::string runFolder = RunFolderOf(path);
    // The run folder is compared with privateFolder in the form LocatedPath returns, while the
    // file names below are compared with the path just as MakeTempSpec gave it.
    const std::string located = LocatedPath(runFolder);
    // "/run-" is 5 characters and the varying part 6, hence 11.
    ASSERT_EQ(located.size(), privateFolder.size() + 11) << path;
    EXPECT_EQ(located.substr(0, privateFolder.size() + 5), privateFolder + "/run-");
    EXPECT_EQ(path.substr(runFolder.size(), 4), "/axi");
    EXPECT_EQ(path.substr(path.size() - 4), ".TMP");
    // "/axi", four hex digits and ".TMP" make 12 characters.
    EXPECT_EQ(path.size(), runFolder.size() + 12);
    EXPECT_FALSE(Exists(path));

    for (const std::string& folder : {privateFolder, located}) {
        struct stat info;
        ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        // Exactly 0700 is required, so even a read bit for the group fails.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }

    CFileSp second;
    ASSERT_EQ(MakeTempSpec(second), resOK);
    // The first name was never created, so the step down comes from the counter and not from
    // finding that name taken. The mask covers the wrap from 0000 to FFFF.
    EXPECT_EQ(CounterOf(second.path), (CounterOf(path) - 1) & 0xFFFFu);
    EXPECT_EQ(std::string(second.path), NameFor(runFolder, CounterOf(path) - 1));
}

TEST_F(TempSpecTest, SkipsNamesThatExist) {
    CFileSp probe;
    ASSERT_EQ(MakeTempSpec(probe), resOK);
    const std::string runFolder = RunFolderOf(probe.path);
    // The number the next call will try first.
    unsigned next = CounterOf(probe.path) - 1;
    // Occupy the next three names: a file, a folder and a dangling link.
    ASSERT_TRUE(WriteWholeFile(NameFor(runFolder, next), "x", 1));
    ASSERT_EQ(mkdir(NameFor(runFolder, next - 1).c_str(), 0700), 0);
    ASSERT_EQ(symlink("nowhere", NameFor(runFolder, next - 2).c_str()), 0);

    CFileSp spec;
    ASSERT_EQ(MakeTempSpec(spec), resOK);
    // With a probe of FFFE, the names FFFD, FFFC and FFFB are taken and FFFA is expected.
    EXPECT_EQ(std::string(spec.path), NameFor(runFolder, next - 3));
    EXPECT_FALSE(Exists(spec.path));
    std::string content;
    // Skipping must not truncate or replace the file that holds the name.
    ASSERT_TRUE(ReadWholeFile(NameFor(runFolder, next), content));
    EXPECT_EQ(content, "x");
}

TEST_F(TempSpecTest, PlantedLinkDoesNotRedirectWrites) {
    const std::string victim = scratch.PathOf("victim");
    ASSERT_TRUE(WriteWholeFile(victim, "precious", 8));
    CFileSp probe;
    ASSERT_EQ(MakeTempSpec(probe), resOK);
    const std::string runFolder = RunFolderOf(probe.path);
    unsigned next = CounterOf(probe.path) - 1;
    const std::string planted = NameFor(runFolder, next);
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    // The name next - 1 stays free without the extension, so MakeTempSpec hands it out, and
    // appending ".jpg" then lands exactly on this link.
    ASSERT_EQ(symlink(victim.c_str(), (NameFor(runFolder, next - 1) + ".jpg").c_str()), 0);

    // The linked name is skipped.
    CFileSp spec;
    ASSERT_EQ(MakeTempSpec(spec), resOK);
    EXPECT_NE(std::string(spec.path), planted);

    // A caller that appends its own extension, creates and writes the name
    // cannot be led through a link there either.
    std::string withExtension = std::string(spec.path) + ".jpg";
    ASSERT_EQ(withExtension, NameFor(runFolder, next - 1) + ".jpg");
    CFileSp jpegSpec;
    ASSERT_EQ(jpegSpec.Set(withExtension.c_str()), resOK);
    CFile jpeg(jpegSpec);
    // Create has to treat the link as an existing file. The open and the write are tried as well,
    // since a caller might carry on after a failed create.
    EXPECT_EQ(jpeg.Create("ostv", "JPEG"), resFileExists);
    EXPECT_NE(jpeg.Open(kOpenWrite), resOK);
    uint32_t count = 4;
    EXPECT_NE(jpeg.Write(count, "evil"), resOK);

    std::string content;
    ASSERT_TRUE(ReadWholeFile(victim, content));
    EXPECT_EQ(content, "precious");
}

TEST_F(TempSpecTest, RefusesAnUntrustworthyPrivateFolder) {
    const std::string elsewhere = scratch.PathOf("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);

    // Each case puts something different at the private folder's name. The lambdas capture
    // nothing, which is what lets them convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*plant)(const std::string& privateFolder, const std::string& elsewhere);
    };
    const Case cases[] = {
        {"a link to a private-looking folder",
         [](const std::string& folder, const std::string& target) {
             ASSERT_EQ(symlink(target.c_str(), folder.c_str()), 0);
         }},
        {"a private file", [](const std::string& folder, const std::string&) {
             ASSERT_TRUE(WriteWholeFile(folder, "x", 1));
             // The mode is private, so the refusal can only come from this being a file.
             ASSERT_EQ(chmod(folder.c_str(), 0600), 0);
         }},
        {"a folder open to the group",
         [](const std::string& folder, const std::string&) {
             ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
             // mkdir filters its mode through the umask (0770 under 022 becomes 0750), so chmod
             // sets the exact bits.
             ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
         }},
        {"a folder open to others",
         [](const std::string& folder, const std::string&) {
             ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
             ASSERT_EQ(chmod(folder.c_str(), 0703), 0);
         }},
    };
    for (const Case& c : cases) {
        c.plant(privateFolder, elsewhere);
        CFileSp spec;
        // A known path beforehand shows that a refused call leaves the spec's path alone.
        ASSERT_EQ(spec.Set("/unchanged"), resOK);
        EXPECT_EQ(MakeTempSpec(spec), resNoPermission) << c.what;
        EXPECT_STREQ(spec.path, "/unchanged") << c.what;
        char folder[kFileSpPathCapacity];
        EXPECT_EQ(PrivateTempFolder(folder, sizeof(folder)), resNoPermission) << c.what;
        // Nothing was created at the link's target.
        EXPECT_EQ(rmdir(elsewhere.c_str()), 0) << c.what;
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
        // unlink removes the link and the file but fails on a folder, which then needs rmdir.
        if (unlink(privateFolder.c_str()) != 0) {
            ASSERT_EQ(rmdir(privateFolder.c_str()), 0);
        }
    }
}

TEST_F(TempSpecTest, FolderFromTmpDirOrTmp) {
    char folder[kFileSpPathCapacity];
    // The doubled trailing slash must not show up in the result.
    setenv("TMPDIR", (scratch.folder() + "//").c_str(), 1);
    ASSERT_EQ(PrivateTempFolder(folder, sizeof(folder)), resOK);
    EXPECT_EQ(std::string(folder), privateFolder);

    const std::string uidPart = "/glimmerly-" + std::to_string(geteuid());
    // An empty value and a relative one both fall back to /tmp.
    for (const char* value : {"", "relative/dir"}) {
        setenv("TMPDIR", value, 1);
        ASSERT_EQ(PrivateTempFolder(folder, sizeof(folder)), resOK) << value;
        EXPECT_EQ(std::string(folder), "/tmp" + uidPart) << value;
    }

    // The value is absolute but already 251 characters long before the private part is added.
    setenv("TMPDIR", ("/" + std::string(250, 't')).c_str(), 1);
    EXPECT_EQ(PrivateTempFolder(folder, sizeof(folder)), resBadPath);
    CFileSp spec;
    EXPECT_EQ(MakeTempSpec(spec), resBadPath);
}

}  // namespace
