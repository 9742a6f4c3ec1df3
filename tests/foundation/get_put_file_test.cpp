/*
 * Drives the save dialog through CGetPutFile against a virtual desktop, which gives queued answers
 * instead of showing a window and keeps a record of the dialogs run. A dialog test queues its
 * answer first, then runs the dialog and compares the record, the spec, the result code and the
 * two flags with what that answer should lead to. The working directory and gLastPutFolder are
 * process-wide and are changed by the calls under test, so the tests set or clear them where the
 * outcome depends on them. Splitting and joining of paths is checked without a dialog, and
 * centring runs on desktops of its own with chosen screen sizes.
 */
#include "foundation/get_put_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "foundation/path_parts.h"
#include "foundation/system_error.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using plat::VirtualDesktop;
using testing_support::FakeProgramFolder;

std::string WorkingDirectory() { return testing_support::WorkingFolder(); }

// Handed to the dialog and compared with the filter in its record, which shows that it arrives
// unchanged.
const SaveFilter kFilter{{"JPEG files: *.*", "*.*"}};

class GetPutFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        // This global outlives a test. A folder left in it would replace the program's folder as
        // the fallback for a spec without a folder, so it is cleared both before and after.
        gLastPutFolder[0] = '\0';
    }
    void TearDown() override { gLastPutFolder[0] = '\0'; }
    VirtualDesktop& desk() { return program.desk(); }
    std::string MakeFolder(const std::string& name) {
        const std::string path = program.PathOf(name);
        testing_support::MakeFolder(path);
        return path;
    }
    CFileSp SpecOf(const std::string& path) {
        CFileSp spec;
        spec.Set(path.c_str());
        return spec;
    }
    // Runs PutFile and returns the dialog's record.
    VirtualDesktop::SaveDialogRecord Put(CFileSp& spec, ResultCode expected, bool* cancelled = nullptr,
                                         bool* exists = nullptr) {
        CGetPutFile getPut;
        // Both flags start out true, so a false seen afterwards was written by PutFile and is not
        // just the starting value.
        bool c = true, e = true;
        EXPECT_EQ(getPut.PutFile(spec, c, e, "JPG", kFilter, nullptr), expected);
        if (cancelled != nullptr) *cancelled = c;
        if (exists != nullptr) *exists = e;
        EXPECT_FALSE(desk().SaveDialogs().empty());
        // EXPECT_FALSE above does not end the function, and back() on an empty list is undefined.
        // An empty record lets the caller's own checks fail instead.
        return desk().SaveDialogs().empty() ? VirtualDesktop::SaveDialogRecord()
                                            : desk().SaveDialogs().back();
    }

    FakeProgramFolder program;
};

TEST_F(GetPutFileTest, ProposesTheBaseNameInTheSpecsFolder) {
    const std::string trip = MakeFolder("Pics");
    // The parent has to be made first, hence the separate "Pics" before it.
    MakeFolder("Pics/Trip");
    MakeFolder("Out");
    struct Case {
        std::string workingDirectory;  // empty: the spec is set from `path`
        std::string path;
        std::string folder;
        std::string name;
    };
    // Only the last extension is dropped: "my.show.htm" proposes "my.show". In ".hidden" the last
    // dot is the first character, which leaves an empty base, and so does the root; both fall back
    // to "Untitled".
    const Case cases[] = {
        // A new spec names the working directory: its parent and its own name.
        {program.PathOf("Pics/Trip"), "", program.PathOf("Pics/"), "Trip"},
#ifndef _WIN32  // the root there is a drive's, "C:/"
        {"", "/", "/", "Untitled"},
#endif
        {"", program.PathOf("Out/a.jpg"), program.PathOf("Out/"), "a"},
        {"", program.PathOf("Out/my.show.htm"), program.PathOf("Out/"), "my.show"},
        {"", program.PathOf("Out/.hidden"), program.PathOf("Out/"), "Untitled"},
    };
    for (const Case& c : cases) {
        // Queued before the dialog runs, one answer for each pass of the loop.
        desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
        CFileSp spec;
        if (c.workingDirectory.empty()) {
            spec.Set(c.path.c_str());
        } else {
            ASSERT_TRUE(testing_support::ChangeFolder(c.workingDirectory));
            // The spec declared above took its path from the working directory of that moment. It
            // has to be built anew after the change of folder to name "Pics/Trip".
            spec = CFileSp();
        }
        // A copy, because Put gets the spec by reference and could alter its path.
        const std::string before = spec.path;
        bool cancelled = false;
        const VirtualDesktop::SaveDialogRecord record = Put(spec, resOK, &cancelled);
        EXPECT_EQ(record.initialFolder, c.folder) << c.path;
        EXPECT_EQ(record.proposedName, c.name) << c.path;
        EXPECT_EQ(record.defaultExtension, "JPG");
        EXPECT_EQ(record.filter, kFilter);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(spec.path, before);  // a cancel leaves the spec alone
        // The initial folder became the working directory before the dialog.
        std::string cwd = WorkingDirectory();
        // The working directory comes back without a closing slash, except for the root, while the
        // expected folder has one. For "/" nothing is added, as "//" would not match.
        EXPECT_EQ(cwd + (cwd == "/" ? "" : "/"), c.folder) << c.path;
    }
    EXPECT_STREQ(gDefaultPutName, "Untitled");
    EXPECT_STREQ(gLastPutFolder, "");  // no choice was confirmed
}

TEST_F(GetPutFileTest, AConfirmedChoiceNamesTheFileAndItsFolderIsRemembered) {
    const std::string out = MakeFolder("Export");
    struct Case {
        std::string answer;
        std::string chosen;
    };
    const Case cases[] = {
        {out + "/pics.jpeg", out + "/pics.jpeg"},
        {out + "/pics", out + "/pics.JPG"},  // the default extension
        {"bare", out + "/bare.JPG"},         // a bare name in the initial folder
    };
    for (const Case& c : cases) {
        // The pass before left the working directory in the export folder. Starting from the root
        // makes the check below show that this call moved there.
        ASSERT_TRUE(testing_support::ChangeFolder("/"));
        desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(c.answer));
        // The old name gives the dialog its initial folder. That is why the answer "bare" ends up
        // as "bare.JPG" in the export folder, although the working directory was the root.
        CFileSp spec = SpecOf(out + "/old.jpg");
        bool cancelled = true, exists = true;
        const VirtualDesktop::SaveDialogRecord record = Put(spec, resOK, &cancelled, &exists);
        EXPECT_TRUE(record.confirmed);
        EXPECT_FALSE(cancelled);
        EXPECT_FALSE(exists);
        EXPECT_STREQ(spec.path, c.chosen.c_str());
        EXPECT_EQ(WorkingDirectory(), out);
        // The folder is remembered without a closing slash, unlike the initial folder taken from a
        // spec, which keeps it.
        EXPECT_EQ(std::string(gLastPutFolder), out);
    }
}

TEST_F(GetPutFileTest, AnExistingChoiceIsAskedAboutAndReported) {
    const std::string existing = program.PathOf("there.jpg");
    // The file has to be on disk, since both the overwrite prompt and the exists flag depend on
    // it.
    ASSERT_TRUE(testing_support::WriteWholeFile(existing, "x", 1));
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(existing));
    CFileSp spec = SpecOf(program.PathOf("a.jpg"));
    bool exists = false;
    const VirtualDesktop::SaveDialogRecord record = Put(spec, resOK, nullptr, &exists);
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(record.overwritePrompts.size(), 1u);
    EXPECT_EQ(record.overwritePrompts[0], existing);
    EXPECT_TRUE(exists);
    EXPECT_STREQ(spec.path, existing.c_str());
}

TEST_F(GetPutFileTest, ADialogFailureIsMappedAndLeavesTheSpec) {
    // The expected result is computed with MapSystemError, so the test holds PutFile to that
    // mapping and not to fixed codes.
    for (uint32_t error : {0x3003u, 0xFFFFu, 2u}) {
        desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Failed(error));
        CFileSp spec = SpecOf(program.PathOf("a.jpg"));
        bool cancelled = true;
        Put(spec, MapSystemError(error), &cancelled);
        // Without this, an error mapped to resOK would pass the check in Put and look like
        // success.
        EXPECT_NE(MapSystemError(error), resOK);
        // A failure is told apart from a cancel: the flag goes false and the result code carries
        // the error.
        EXPECT_FALSE(cancelled);
        EXPECT_STREQ(spec.path, program.PathOf("a.jpg").c_str());
    }
}

// RunSaveDialog reports a cancel as a result code of its own. PutFile turns the same answer into
// resOK with its cancelled flag set, as the tests above expect.
TEST_F(GetPutFileTest, RunSaveDialogGives24ForACancel) {
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
    CGetPutFile getPut;
    CFileSp spec = SpecOf(program.PathOf("a.jpg"));
    bool exists = true;
    EXPECT_EQ(getPut.RunSaveDialog(spec, exists, "Other", "txt", kFilter, nullptr), resCancelled);
    EXPECT_FALSE(exists);
}

TEST_F(GetPutFileTest, AChoiceTooLongToNameLeavesTheSpecAlone) {
    // The name is kFileSpNameLimit letters plus the four characters of ".jpg", so it is over the
    // limit by four. The dialog accepts the choice, and the refusal comes when the spec is to take
    // it.
    const std::string longName = program.PathOf(std::string(kFileSpNameLimit, 'n') + ".jpg");
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(longName));
    CFileSp spec = SpecOf(program.PathOf("a.jpg"));
    Put(spec, resTooMany);
    EXPECT_STREQ(spec.path, program.PathOf("a.jpg").c_str());
}

TEST_F(GetPutFileTest, WithoutAFolderTheLastFolderThenTheProgramsFolderIsUsed) {
    const std::string last = MakeFolder("Last");
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
    CFileSp spec;
    // A new spec already names the working directory, so its path is wiped to get one without a
    // folder. The cancel leaves it empty, which lets the second half use it again.
    std::memset(spec.path, 0, sizeof spec.path);
    EXPECT_EQ(Put(spec, resOK).initialFolder, program.folder());
    EXPECT_EQ(WorkingDirectory(), program.folder());

    // Stands in for an earlier confirmed choice. With the spec still empty, this folder now goes
    // ahead of the program's folder.
    std::strcpy(gLastPutFolder, last.c_str());
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
    EXPECT_EQ(Put(spec, resOK).initialFolder, last);
    EXPECT_EQ(WorkingDirectory(), last);
}

TEST_F(GetPutFileTest, SplitAndMakePathFollowTheFileNamesLastDot) {
    struct Case {
        const char* path;
        const char* folder;
        const char* base;
        const char* extension;
    };
    // The extension keeps its dot and the folder its closing slash. A dot in a folder name does
    // not count, so "/Out.d/pics" has no extension, while "name." has one that is just the dot.
    const Case cases[] = {
        {"/Out/pics.jpeg", "/Out/", "pics", ".jpeg"},
        {"/Out/my.show.htm", "/Out/", "my.show", ".htm"},
        {"/Out.d/pics", "/Out.d/", "pics", ""},
        {"/", "/", "", ""},
        {"name.", "", "name", "."},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, "");
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.base, c.base) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        // Joining the parts has to give back the path they came from.
        EXPECT_EQ(MakePath(parts.drive, parts.folder, parts.base, parts.extension),
                  std::string(c.path) == "name." ? "name." : c.path);
    }
    // Parts without separators get them: one slash after the folder and one dot before the
    // extension.
    EXPECT_EQ(MakePath("", "/Out", "image0", "JPG"), "/Out/image0.JPG");
}

// ---- Centring ----------------------------------------------------------------

struct CentringCase {
    int32_t screenWidth, screenHeight;
    int32_t x, y;  // where the 560 x 420 dialog lands
};

// Does not share the fixture above, since each case needs a desktop built with its own screen
// size.
class CentringTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(CentringTest, TheDialogIsCentredWithHalvesRoundedDown) {
    const CentringCase& c = GetParam();
    VirtualDesktop::Config config;
    config.screenWidth = c.screenWidth;
    config.screenHeight = c.screenHeight;
    VirtualDesktop desk(config);
    plat::InstallBackend(&desk);
    // PutFile makes the spec's folder, here the root, the working directory, so the old one is
    // kept to go back to.
    const std::string saved = WorkingDirectory();
    desk.QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
    CGetPutFile getPut;
    CFileSp spec;
    spec.Set("/");
    bool cancelled = false, exists = false;
    EXPECT_EQ(getPut.PutFile(spec, cancelled, exists, "JPG", kFilter, nullptr), resOK);
    // The desktop is a local object, so the backend must be taken out before it is destroyed.
    // Doing it ahead of the ASSERT below matters too, as a failing ASSERT returns at once.
    plat::InstallBackend(nullptr);
    EXPECT_TRUE(testing_support::ChangeFolder(saved));
    ASSERT_EQ(desk.SaveDialogs().size(), 1u);
    const plat::WinRect shown = desk.SaveDialogs()[0].shownRect;
    const plat::WinRect initial = desk.SaveDialogs()[0].initialRect;
    EXPECT_EQ(shown.left, c.x);
    EXPECT_EQ(shown.top, c.y);
    EXPECT_EQ(shown.Width(), initial.Width());  // the size is kept
    EXPECT_EQ(shown.Height(), initial.Height());
}

// Each position is half of the screen size less the dialog size. 1024 - 560 = 464 gives 232, and
// 1023 - 560 = 463 gives 231.5, rounded down to 231. On a screen smaller than the dialog, 555 -
// 560 = -5 gives -2.5 and must become -3; plain integer division would cut it to -2.
INSTANTIATE_TEST_SUITE_P(Screens, CentringTest,
                         ::testing::Values(CentringCase{1024, 768, 232, 174},
                                           CentringCase{1023, 767, 231, 173},
                                           CentringCase{555, 415, -3, -3},
                                           CentringCase{560, 420, 0, 0}));

}  // namespace
