/*
 * Checks how MakeAppFolderSpec turns a name into a full path beside the running program, and which
 * result code a bad program path or name gives. The tests point a FakeProgramFolder at some
 * program path, call the function on a fresh CFileSp, then compare its path and status. A
 * successful call also moves the process's working directory, which is state that outlives the
 * call.
 */
#include "foundation/app_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::FakeProgramFolder;

std::string WorkingDirectory() { return testing_support::WorkingFolder(); }

TEST(MakeAppFolderSpec, NamesBesideTheProgram) {
    FakeProgramFolder program;
    ASSERT_TRUE(program.ok());
    struct Row {
        const char* name;
        std::string expected;
    };
    // A '|' acts as a path separator, and a leading one does not make the name absolute:
    // "|data|a.txt" lands in data/a.txt beside the program. A leading '/' does, so the program's
    // folder is then left out.
    const Row rows[] = {
        {"", program.folder()},
        {nullptr, program.folder()},
        {"prefs.dat", program.PathOf("prefs.dat")},
        {"|data|a.txt", program.PathOf("data/a.txt")},
        {"|", program.folder()},
        {"sub/../b.jpg", program.PathOf("b.jpg")},
        {"/elsewhere/x", "/elsewhere/x"},
    };
    for (const Row& row : rows) {
        // Going back to the root for each row shows that this call moved the working directory,
        // not the previous row's.
        ASSERT_TRUE(testing_support::ChangeFolder("/"));
        CFileSp spec;
        // A stale error is planted so that the later check proves success resets it.
        spec.status = resIOError;
        EXPECT_EQ(MakeAppFolderSpec(row.name, spec), resOK) << (row.name ? row.name : "(null)");
        EXPECT_EQ(std::string(spec.path), row.expected) << (row.name ? row.name : "(null)");
        EXPECT_EQ(spec.status, resOK);
        // The program's folder becomes the working directory.
        EXPECT_EQ(WorkingDirectory(), program.folder());
    }
}

TEST(MakeAppFolderSpec, UnusableProgramPathIs16) {
    FakeProgramFolder program;
    ASSERT_TRUE(program.ok());
    const std::string tooLong = "/" + std::string(kFileSpNameLimit + 40, 'p') + "/glimmerly";
    for (const std::string& path : {std::string("glimmerly"), std::string("relative/glimmerly"), tooLong}) {
        program.SetProgramPath(path);
        CFileSp spec;
        EXPECT_EQ(MakeAppFolderSpec("prefs.dat", spec), resBadParameter) << path;
    }
}

TEST(MakeAppFolderSpec, MissingProgramFolderIsMapped) {
    FakeProgramFolder program;
    ASSERT_TRUE(program.ok());
    program.SetProgramPath(program.PathOf("gone/glimmerly"));
    CFileSp spec;
    EXPECT_EQ(MakeAppFolderSpec("prefs.dat", spec), resFileNotFound);
}

TEST(MakeAppFolderSpec, UnresolvableNameKeepsTheFolderAndStatus) {
    FakeProgramFolder program;
    ASSERT_TRUE(program.ok());
    CFileSp spec;
    spec.status = resIOError;
    EXPECT_EQ(MakeAppFolderSpec(std::string(kFileSpNameLimit + 40, 'n').c_str(), spec), resTooMany);
    // The trailing slash shows how far the call got: the folder and its separator were stored, but
    // the name was never joined on.
    EXPECT_EQ(std::string(spec.path), program.folder() + "/");
    EXPECT_EQ(spec.status, resIOError);
}

TEST(MakeAppFolderSpec, NoBackendIs16) {
    plat::InstallBackend(nullptr);
    CFileSp spec;
    EXPECT_EQ(MakeAppFolderSpec("prefs.dat", spec), resBadParameter);
}

}  // namespace
