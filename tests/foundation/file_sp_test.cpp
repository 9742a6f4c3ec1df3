/*
 * Checks how CFileSp turns a name into an absolute path and how it splits off the base name and
 * the upper-case extension. Set works on the text alone: it joins a relative name to the working
 * directory and folds dots and slashes, without asking whether the target exists or is a link.
 * Tests that expect relative results therefore change to a scratch folder first, since the working
 * directory is shared by the whole process.
 */
#include "foundation/file_sp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::FakeProgramFolder;

std::string WorkingDirectory() { return testing_support::WorkingFolder(); }

TEST(CFileSp, NewSpecNamesTheWorkingDirectory) {
    FakeProgramFolder scratch;
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(testing_support::ChangeFolder(scratch.folder()));
    CFileSp spec;
    EXPECT_EQ(spec.status, resOK);
    EXPECT_STREQ(spec.path, scratch.folder().c_str());
    EXPECT_EQ(spec.volume, 0);
    EXPECT_EQ(spec.directory, 0);
}

TEST(CFileSp, NameLengthLimit) {
    // Two failures are told apart: resTooMany when the name itself reaches the limit, and
    // resBadParameter when a shorter name outgrows the path once the working directory is put
    // before it.
    const size_t limit = kFileSpNameLimit;
    CFileSp spec;
    ASSERT_EQ(spec.Set("/kept"), resOK);

    // One byte under the limit is tried: absolute, it fits exactly.
    std::string longest = "/" + std::string(limit - 2, 'a');
    EXPECT_EQ(spec.Set(longest.c_str()), resOK);
    EXPECT_EQ(std::string(spec.path), longest);

    // Relative, the same length no longer fits after the working directory.
    ASSERT_EQ(spec.Set("/kept"), resOK);
    EXPECT_EQ(spec.Set(std::string(limit - 1, 'a').c_str()), resBadParameter);

    // The limit itself is refused before anything changes.
    ASSERT_EQ(spec.Set("/kept", 0, 0), resOK);
    spec.volume = 3;
    spec.directory = 4;
    EXPECT_EQ(spec.Set(("/" + std::string(limit - 1, 'a')).c_str(), 1, 2), resTooMany);
    EXPECT_STREQ(spec.path, "/kept");
    EXPECT_EQ(spec.volume, 3);
    EXPECT_EQ(spec.directory, 4);
}

TEST(CFileSp, SetDoesNotWriteStatusAndClearsNumbers) {
    CFileSp spec;
    // Set reports through its return value only, so an older status must survive even a successful
    // call.
    spec.status = resFileNotFound;
    EXPECT_EQ(spec.Set("/a", 7, 9), resOK);
    EXPECT_EQ(spec.status, resFileNotFound);
    EXPECT_EQ(spec.volume, 0);
    EXPECT_EQ(spec.directory, 0);
}

TEST(CFileSp, ResolvesLexicallyAgainstTheWorkingDirectory) {
    FakeProgramFolder scratch;
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(testing_support::ChangeFolder(scratch.folder()));
    const std::string cwd = WorkingDirectory();
    // Cutting at the last slash gives the parent, "/t/s" becoming "/t". This needs a scratch
    // folder at least two levels deep, since for "/s" it would give an empty string and not "/".
    const std::string parent = cwd.substr(0, cwd.rfind('/'));
    struct Row {
        const char* name;
        std::string expected;
    };
    // Each ".." drops one name and stops at the root: "/x/y/../../.." has one more than it has
    // names and still gives "/". Only a whole component of dots counts, so "..a" and ".b" stay
    // ordinary names.
    const Row rows[] = {
        {nullptr, cwd},
        {"", cwd},
        {".", cwd},
        {"a.jpg", cwd + "/a.jpg"},
        {"./a/./b.txt", cwd + "/a/b.txt"},
        {"a//b/", cwd + "/a/b"},
        {"a/../b", cwd + "/b"},
        {"..", parent},
        {"/x/y/../../..", "/"},
        {"/../../z", "/z"},
#ifndef _WIN32  // a network name there
        {"//x///y", "/x/y"},
#endif
        {"/", "/"},
        {"missing/folder/file", cwd + "/missing/folder/file"},  // need not exist
        {"..a/.b", cwd + "/..a/.b"},
    };
    for (const Row& row : rows) {
        CFileSp spec;
        EXPECT_EQ(spec.Set(row.name), resOK) << (row.name ? row.name : "(null)");
        EXPECT_EQ(std::string(spec.path), row.expected) << (row.name ? row.name : "(null)");
    }
}

TEST(CFileSp, DoesNotFollowLinks) {
    FakeProgramFolder scratch;
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(testing_support::MakeFolder(scratch.PathOf("real")));
    if (!testing_support::MakeFolderLink(scratch.PathOf("link"), scratch.PathOf("real"))) {
        GTEST_SKIP() << "this system cannot make a folder link";
    }
    CFileSp spec;
    // Nothing named x exists behind the link; the path must keep "link" as written and not turn
    // into "real/x".
    ASSERT_EQ(spec.Set(scratch.PathOf("link/x").c_str()), resOK);
    EXPECT_EQ(std::string(spec.path), scratch.PathOf("link/x"));
}

TEST(CFileSp, CopiesAllFields) {
    CFileSp spec;
    ASSERT_EQ(spec.Set("/a/b.c"), resOK);
    spec.status = resIOError;
    CFileSp copy(spec);
    EXPECT_STREQ(copy.path, "/a/b.c");
    EXPECT_EQ(copy.status, resIOError);
    CFileSp assigned;
    assigned = spec;
    EXPECT_STREQ(assigned.path, "/a/b.c");
    EXPECT_EQ(assigned.status, resIOError);
}

TEST(CFileSp, BaseNameAndUpperExtension) {
    struct Row {
        const char* path;
        const char* base;
        const char* extension;
    };
    // The split is at the last dot after the last slash, and the dot belongs to the extension:
    // "a.b.Bmp" gives "a.b" and ".BMP". A name that begins with its only dot has an empty base.
    const Row rows[] = {
        {"/pics/Holiday.jpg", "Holiday", ".JPG"},
        {"/pics/a.b.Bmp", "a.b", ".BMP"},
        {"/pics.old/noext", "noext", ""},        // a dot in a folder name does not count
        {"/pics/trailing.", "trailing", "."},
        {"/pics/.hidden", "", ".HIDDEN"},
        {"/", "", ""},
        {"/x/image.tIf", "image", ".TIF"},
    };
    for (const Row& row : rows) {
        CFileSp spec;
        ASSERT_EQ(spec.Set(row.path), resOK);
        EXPECT_EQ(spec.GetBaseName(), row.base) << row.path;
        EXPECT_EQ(spec.GetUpperExtension(), row.extension) << row.path;
    }
}

TEST(CFileSp, TextOutputsRespectCapacity) {
    CFileSp spec;
    ASSERT_EQ(spec.Set("/pics/Holiday.jpeg"), resOK);
    // Four bytes hold three characters and the terminator, so "Holiday" is cut to "Hol" and
    // ".JPEG" to ".JP".
    char small[4];
    std::memset(small, 'x', sizeof(small));
    spec.GetBaseName(small, sizeof(small));
    EXPECT_STREQ(small, "Hol");
    spec.GetUpperExtension(small, sizeof(small));
    EXPECT_STREQ(small, ".JP");
    // With a capacity of 0 there is no room even for the terminator, so the byte must keep its
    // value.
    char untouched = 'x';
    spec.GetBaseName(&untouched, 0);
    spec.GetUpperExtension(&untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(CFileSp, UnterminatedPathStaysInsideTheField) {
    CFileSp spec;
    // The field is filled to its last byte with no terminator, so the field's size is the only
    // thing that can end a scan.
    std::memset(spec.path, 'a', sizeof(spec.path));
    spec.path[0] = '/';
    spec.path[200] = '.';
    // The base is what lies between the slash at index 0 and the dot at index 200, which is 199
    // letters. The extension is the dot and the remaining size minus 201 bytes.
    EXPECT_EQ(spec.GetBaseName(), std::string(199, 'a'));
    EXPECT_EQ(spec.GetUpperExtension(), "." + std::string(sizeof(spec.path) - 201, 'A'));
}

}  // namespace
