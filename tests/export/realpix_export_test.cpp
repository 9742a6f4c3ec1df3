/*
 * Runs CRealPixExport against a virtual desktop that answers save dialogs from a queue, then
 * checks the files on disk, the message boxes and the dialog records. The fixture makes one folder
 * for the shows and one for the source pictures; MakeList fills the list of pictures, and Export
 * queues an answer and runs a new exporter. The answer has to be queued before Run, because the
 * dialog is opened and answered inside it. Some tests call the dialog hook or a single writer
 * directly, and RacingDesktop changes the disk between the dialog's check and the creation of the
 * data folder.
 */
#include "export/realpix_export.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file_sp_array.h"
#include "foundation/get_put_file.h"
#include "foundation/system_error.h"
#include "foundation/web_addresses.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_inspect.h"
#include "support/player_show.h"
#include "support/program_folder.h"
#include "support/small_tmpfs.h"
#include "support/test_system.h"

namespace {

using plat::VirtualDesktop;
using testing_support::FakeProgramFolder;

// ---- The expected bytes ------------------------------------------------------

// The page for a data folder named `folder`.
std::string ExpectedPage(const std::string& folder) {
    // Lines end in a carriage return alone, and some in two, which leaves a blank line. The folder
    // name goes into both SRC attributes as it is, with its space, so "Trip data" gives Trip
    // data/realpix.rpm.
    return "<HTML>\r\r"
           "<HEAD>\r"
           "<META NAME=\"GENERATOR\" Content=\"Ostravine Album\">\r"
           "<META HTTP-EQUIV=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r"
           "<TITLE>Document Title</TITLE>\r"
           "</HEAD>\r\r"
           "<BODY bgcolor=\"000000\">\r\r"
           "<br>\r"
           "<center>\r"
           "<EMBED align=center SRC=\"" + folder + "/realpix.rpm\"  WIDTH=300 HEIGHT=200 "
           "CONTROLS=ImageWindow CONSOLE=_master>\r"
           "</center>\r\r"
           "<br>\r"
           "<center>\r"
           "<EMBED align=center WIDTH=300 HEIGHT=36 SRC=\"" + folder + "/realpix.rpm\" "
           "CONTROLS=ControlPanel CONSOLE=_master>\r"
           "</center>\r\r"
           "</BODY>\r"
           "</HTML>\r";
}

const char kPointer[] = "file://realpix.rp\r";

// Only the duration depends on the pictures: it is 3000 times their number plus one, so 0, 1 and 3
// pictures give 3000, 6000 and 12000. The other values are the exporter's defaults, so a changed
// default shows up here as well as in the settings test.
std::string TimelineHead(const char* duration) {
    return std::string("<imfl>\r\r"
                       "<head\ttitle=\"Trovalane\"\r"
                       "author=\"Ostravine Corp.\"\r"
                       "copyright=\"") + kRealPixCopyrightNotice + "\"\r"
           "url=\"" + kRealPixVendorWebAddress + "\"\r"
           "BGCOLOR=\"#FFFFFF\"\r"
           "maxfps=\"15\"\r"
           "preroll=\"12000\"\r"
           "duration=\"" + duration + "\"\r"
           "bitrate=\"30000\"\r"
           "width=\"300\"\theight=\"200\"/>\r\r";
}

// An empty list still makes a whole document: the image lines are missing, the fill and both fades
// stay.
const std::string kTimelineNone = TimelineHead("3000") +
    "<fill start=\"0\" duration=\"0000\" color=\"#000000\"/>\r\r"
    "<fadein  start=\"0\"  duration=\"3000\" target=\"1\" />\r\r"
    "<fadeout  start=\"3000\" duration=\"3000\" color=\"#000000\"/>\r\r"
    "</imfl>\r";

const std::string kTimelineOne = TimelineHead("6000") +
    "<image handle=\"1\" name=\"image0.jpg\"/>\r"
    "<fill start=\"0\" duration=\"0000\" color=\"#000000\"/>\r\r"
    "<fadein  start=\"0\"  duration=\"3000\" target=\"1\" />\r\r"
    "<fadeout  start=\"3000\" duration=\"3000\" color=\"#000000\"/>\r\r"
    "</imfl>\r";

// Handles count from 1 while file names count from 0. The first picture fades in at 0, each later
// one crossfades at its index times 3000, and the fade-out starts at 3 * 3000 = 9000 and ends at
// the head's 12000.
const std::string kTimelineThree = TimelineHead("12000") +
    "<image handle=\"1\" name=\"image0.jpg\"/>\r"
    "<image handle=\"2\" name=\"image1.jpg\"/>\r"
    "<image handle=\"3\" name=\"image2.jpg\"/>\r"
    "<fill start=\"0\" duration=\"0000\" color=\"#000000\"/>\r\r"
    "<fadein  start=\"0\"  duration=\"3000\" target=\"1\" />\r\r"
    "<crossfade  start=\"3000\"  duration=\"3000\" target=\"2\" />\r"
    "<crossfade  start=\"6000\"  duration=\"3000\" target=\"3\" />\r"
    "<fadeout  start=\"9000\" duration=\"3000\" color=\"#000000\"/>\r\r"
    "</imfl>\r";

// ---- Fixture -------------------------------------------------------------------

std::vector<std::string> FolderEntries(const std::string& folder) {
    // readdir gives no fixed order, so the names are sorted for comparing. A folder that cannot be
    // opened gives an empty list, just like an empty folder.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class RealPixExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        shows = program.PathOf("Shows");
        pictures = program.PathOf("Pictures");
        ASSERT_TRUE(testing_support::MakeFolder(shows));
        ASSERT_TRUE(testing_support::MakeFolder(pictures));
        // These two are globals that outlive a test. They are cleared before and after, so that a
        // folder remembered by one test does not reach the next.
        gLastExportFolder[0] = '\0';
        gLastPutFolder[0] = '\0';
    }
    void TearDown() override {
        gLastExportFolder[0] = '\0';
        gLastPutFolder[0] = '\0';
    }
    VirtualDesktop& desk() { return program.desk(); }

    // `count` JPEG pictures of different sizes; `bmpAt` (if in range) is a
    // BMP file instead.
    void MakeList(int count, int bmpAt = -1) {
        for (int i = 0; i < count; ++i) {
            const bool bmp = i == bmpAt;
            const std::string path = pictures + "/p" + std::to_string(i) + (bmp ? ".bmp" : ".jpg");
            // Widths fall by 100 per picture, 640, 540, 440 and so on, so a picture in the wrong
            // place is seen by its size. The width stays positive up to index 6.
            const std::vector<uint8_t> bytes =
                bmp ? testing_support::SolidBmp(40, 30, 0x336699)
                    : testing_support::SolidJpeg(640 - 100 * i, 480, 0x102030 * (i + 1));
            // ASSERT returns from this function alone; the test that called it goes on, already
            // marked as failed.
            ASSERT_TRUE(testing_support::WriteBytes(path, bytes));
            CFileSp spec;
            ASSERT_EQ(spec.Set(path.c_str()), resOK);
            ASSERT_EQ(list.Append(spec), resOK);
        }
    }
    ResultCode Export(const std::string& answer) {
        // Goes behind answers the test has queued before, so those are offered first.
        desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(answer));
        CRealPixExport exporter;
        EXPECT_TRUE(exporter.ok);
        return exporter.Run(&list);
    }
    std::string Content(const std::string& path) {
        std::string content;
        EXPECT_TRUE(testing_support::ReadWholeFile(path, content)) << path;
        return content;
    }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& box : desk().MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    FakeProgramFolder program;
    std::string shows;
    std::string pictures;
    CFileSpArray list{8, 8, 1.0f};
};

TEST_F(RealPixExportTest, TheSettingsStartAtTheirDefaults) {
    CRealPixExport exporter;
    EXPECT_TRUE(exporter.ok);
    EXPECT_STREQ(exporter.title, "Trovalane");
    EXPECT_STREQ(exporter.author, "Ostravine Corp.");
    EXPECT_STREQ(exporter.copyright, kRealPixCopyrightNotice);
    EXPECT_STREQ(exporter.url, kRealPixVendorWebAddress);
    EXPECT_STREQ(exporter.backgroundColor, "#FFFFFF");
    EXPECT_EQ(exporter.maxFps, 15);
    EXPECT_EQ(exporter.preroll, 12000);
    EXPECT_EQ(exporter.startTime, 0);
    EXPECT_EQ(exporter.slideDuration, 3000);
    EXPECT_EQ(exporter.bitrate, 30000);
    EXPECT_EQ(exporter.exportWidth, 300);
    EXPECT_EQ(exporter.exportHeight, 200);
    // Zero-filled behind the text.
    EXPECT_EQ(exporter.title[sizeof exporter.title - 1], '\0');
    // Index 9 holds the terminator; index 10 is past it and would show leftover bytes if the field
    // were only terminated and not filled.
    EXPECT_EQ(exporter.title[std::strlen("Trovalane") + 1], '\0');
}

struct DocumentCase {
    int count;
    const std::string* timeline;
};

class DocumentsTest : public RealPixExportTest,
                      public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentsTest, AreWrittenByteForByte) {
    const DocumentCase& c = GetParam();
    MakeList(c.count);
    ASSERT_EQ(Export(shows + "/Trip"), resOK);
    const std::string data = shows + "/Trip data";
    std::vector<std::string> expected{"realpix.rp", "realpix.rpm"};
    for (int i = 0; i < c.count; ++i) expected.push_back("image" + std::to_string(i) + ".jpg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(data), expected);
    // The listing is exact, so a stray file fails too. A space sorts before a dot, which puts
    // "Trip data" first. The answer "Trip" had no extension; the page got .htm and the folder did
    // not.
    EXPECT_EQ(FolderEntries(shows), (std::vector<std::string>{"Trip data", "Trip.htm"}));

    const std::string page = Content(shows + "/Trip.htm");
    const std::string timeline = Content(data + "/realpix.rp");
    const std::string pointer = Content(data + "/realpix.rpm");
    EXPECT_EQ(page, ExpectedPage("Trip data"));
    EXPECT_EQ(timeline, *c.timeline);
    EXPECT_EQ(pointer, kPointer);
    EXPECT_EQ(pointer.size(), 18u);
    for (const std::string* text : {&page, &timeline, &pointer}) {
        EXPECT_EQ(text->find('\n'), std::string::npos);
    }
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, DocumentsTest,
                         ::testing::Values(DocumentCase{0, &kTimelineNone},
                                           DocumentCase{1, &kTimelineOne},
                                           DocumentCase{3, &kTimelineThree}));

TEST_F(RealPixExportTest, PicturesAreFittedBaselineJpegsInListOrder) {
    MakeList(3);
    ASSERT_EQ(Export(shows + "/Trip.htm"), resOK);
    // The box is 300 x 200 and the height sets the scale: 640 * 200 / 480 = 266.7 gives 267, 540
    // gives 225, and 440 gives 183.3, so 183.
    const int widths[] = {267, 225, 183};  // 640, 540, 440 wide, all 480 high
    for (int i = 0; i < 3; ++i) {
        const testing_support::JpegFacts facts =
            testing_support::InspectJpegFile(shows + "/Trip data/image" + std::to_string(i) + ".jpg");
        ASSERT_TRUE(facts.readable) << i;
        EXPECT_EQ(facts.width, widths[i]) << i;
        EXPECT_EQ(facts.height, 200) << i;
        // 0xC0 is the start-of-frame marker of a baseline JPEG; a progressive one has 0xC2.
        EXPECT_EQ(facts.frameMarker, 0xC0);
        EXPECT_EQ(facts.xDensity, 72);
    }
}

TEST_F(RealPixExportTest, ADottedNameKeepsItsWholeBaseInTheFolderName) {
    ASSERT_EQ(Export(shows + "/my.show.htm"), resOK);
    EXPECT_TRUE(IsFolder(shows + "/my.show data"));
    EXPECT_EQ(Content(shows + "/my.show.htm"), ExpectedPage("my.show data"));
}

TEST_F(RealPixExportTest, AnExistingDataFolderKeepsTheDialogOpenWithTheMessage) {
    ASSERT_TRUE(testing_support::MakeFolder(shows + "/Trip data"));
    // Export adds Other.htm behind this answer. The hook refuses Trip.htm, so the dialog stays
    // open and takes the second name from the queue.
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(shows + "/Trip.htm"));
    ASSERT_EQ(Export(shows + "/Other.htm"), resOK);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "The folder: \"Trip data\" already exists.  Please choose a "
                                  "different name"});
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);  // one dialog, two names offered
    const VirtualDesktop::SaveDialogRecord& record = desk().SaveDialogs()[0];
    EXPECT_EQ(record.offered, (std::vector<std::string>{shows + "/Trip.htm", shows + "/Other.htm"}));
    EXPECT_EQ(record.chosen, shows + "/Other.htm");
    EXPECT_TRUE(FolderEntries(shows + "/Trip data").empty());
    EXPECT_TRUE(IsFolder(shows + "/Other data"));
}

TEST_F(RealPixExportTest, AFileNamedLikeTheDataFolderAlsoKeepsTheDialogOpen) {
    ASSERT_TRUE(testing_support::WriteWholeFile(shows + "/Trip data", "x", 1));
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(shows + "/Trip.htm"));
    EXPECT_EQ(Export(shows + "/Trip.htm"), resCancelled);  // refused twice, then nothing left
    EXPECT_EQ(desk().MessageBoxes().size(), 2u);
    EXPECT_EQ(FolderEntries(shows), std::vector<std::string>{"Trip data"});
}

// A probe that fails for another reason than an existing folder says that
// reason; the dialog stays open all the same.
TEST_F(RealPixExportTest, AFolderThatCannotBeProbedIsNotSaidToExist) {
    const std::string readOnly = program.PathOf("read-only");
    testing_support::SmallTmpfs disk(readOnly, 64 * 1024);
    struct Case {
        std::string page;
        const char* cause;
    };
    std::vector<Case> cases;
#ifndef _WIN32
    // Windows says "not found" for a path through a file, and the export then
    // fails to create the folder instead.
    ASSERT_TRUE(testing_support::WriteWholeFile(shows + "/notes", "x", 1));
    cases.push_back({shows + "/notes/Trip.htm", "Bad name or path"});
#endif
    // A read-only mount also stops a process running as root, which permission bits would not.
    // Where it cannot be mounted, the case is left out and the others still run.
    if (disk.Mounted() && disk.MakeReadOnly()) {
        cases.push_back({readOnly + "/Trip.htm", "Permission denied, or the disk is read-only"});
    } else {
        std::printf("read-only case skipped: %s\n", disk.why().c_str());
    }
    for (const Case& c : cases) {
        desk().ClearLogs();
        // false keeps the dialog open. The logs are cleared first, so each page is held to exactly
        // one message.
        EXPECT_FALSE(CRealPixExport::RealPixDialogHook(nullptr, plat::SaveHookEvent::FileOk, c.page));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The folder: \"Trip data\" cannot be created: " +
                                                           std::string(c.cause) +
                                                           ".  Please choose a different place"})
            << c.page;
    }
}

TEST_F(RealPixExportTest, TheHookProbesWithoutLeavingAFolderBehind) {
    EXPECT_TRUE(CRealPixExport::RealPixDialogHook(nullptr, plat::SaveHookEvent::FileOk,
                                                  shows + "/Fresh.htm"));
    // A folder left over from the probe would make the export's own creation fail, because it has
    // to be new by then.
    EXPECT_TRUE(FolderEntries(shows).empty());
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

TEST_F(RealPixExportTest, CancelAndDialogFailureCreateNothing) {
    MakeList(1);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Cancelled());
    CRealPixExport cancelled;
    EXPECT_EQ(cancelled.Run(&list), resCancelled);
    desk().QueueSaveAnswer(VirtualDesktop::SaveAnswer::Failed(0x3002));
    CRealPixExport failed;
    EXPECT_EQ(failed.Run(&list), MapSystemError(0x3002));
    EXPECT_TRUE(FolderEntries(shows).empty());
    EXPECT_TRUE(desk().MessageBoxes().empty());
    EXPECT_TRUE(desk().CursorChanges().empty());
}

TEST_F(RealPixExportTest, TheDialogProposesRealPixHtmCentredAndRemembersItsOwnFolder) {
    ASSERT_EQ(chdir(shows.c_str()), 0);
    ASSERT_EQ(Export("Trip"), resOK);
    ASSERT_EQ(desk().SaveDialogs().size(), 1u);
    const VirtualDesktop::SaveDialogRecord& record = desk().SaveDialogs()[0];
    EXPECT_EQ(record.proposedName, "RealPix.htm");
    EXPECT_EQ(record.initialFolder, program.folder() + "/");  // a new spec: the parent
    EXPECT_EQ(record.defaultExtension, "htm");
    EXPECT_EQ(record.filter, (SaveFilter{{"HTML files (*.htm)", "*.htm"}}));
    EXPECT_EQ(record.owner, nullptr);
    // The virtual screen is 1024 x 768; a dialog 400 wide would start at (1024 - 400) / 2 = 312.
    EXPECT_EQ(record.shownRect.left, (1024 - record.shownRect.Width()) / 2);
    EXPECT_EQ(record.shownRect.top, (768 - record.shownRect.Height()) / 2);
    // A bare name went into the initial folder, with the default extension.
    EXPECT_EQ(record.chosen, program.folder() + "/Trip.htm");
    EXPECT_TRUE(IsFolder(program.folder() + "/Trip data"));
    // The export keeps its own remembered folder, and gLastPutFolder stays empty. The remembered
    // path has no slash at the end, unlike initialFolder above.
    EXPECT_EQ(std::string(gLastExportFolder), program.folder());
    EXPECT_STREQ(gLastPutFolder, "");
}

TEST_F(RealPixExportTest, AnExistingPageIsAskedAboutAndWrittenAnew) {
    ASSERT_TRUE(testing_support::WriteWholeFile(shows + "/Trip.htm", "old page, much longer", 21));
    ASSERT_EQ(Export(shows + "/Trip.htm"), resOK);
    EXPECT_EQ(desk().SaveDialogs()[0].overwritePrompts,
              std::vector<std::string>{shows + "/Trip.htm"});
    // Compared whole, so nothing of the old 21 bytes may remain, although WritePage on its own
    // refuses a file that exists.
    EXPECT_EQ(Content(shows + "/Trip.htm"), ExpectedPage("Trip data"));
}

TEST_F(RealPixExportTest, ABmpThirdInTheListStopsAfterTwoPictures) {
    // Index 2 is the BMP. p3.jpg behind it is a good JPEG, and its absence below shows that the
    // export stops and does not skip.
    MakeList(4, 2);
    // A failure that has already been told in a message box comes back as resCancelled, as in the
    // other tests where the export breaks off.
    EXPECT_EQ(Export(shows + "/Trip.htm"), resCancelled);
    // Pictures come before the documents: those finished stay, and neither realpix.rp, realpix.rpm
    // nor the page has been made.
    EXPECT_EQ(FolderEntries(shows + "/Trip data"),
              (std::vector<std::string>{"image0.jpg", "image1.jpg"}));
    EXPECT_EQ(FolderEntries(shows), std::vector<std::string>{"Trip data"});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to read a source image."});
    const VirtualDesktop::MessageBoxRecord& box = desk().MessageBoxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.icon, plat::MessageIcon::Error);
    EXPECT_TRUE(box.taskModal);
    EXPECT_EQ(box.caption, "");
    // The wait cursor was up for the writing and down before the message.
    EXPECT_EQ(desk().CursorChanges(),
              (std::vector<plat::CursorKind>{plat::CursorKind::Wait, plat::CursorKind::Arrow}));
}

TEST_F(RealPixExportTest, AMissingSourceStopsTheExportWithTheReadMessage) {
    MakeList(2);
    // The file is removed after it was put in the list, so the list still names it.
    ASSERT_EQ(unlink((pictures + "/p1.jpg").c_str()), 0);
    EXPECT_EQ(Export(shows + "/Trip.htm"), resCancelled);
    EXPECT_EQ(FolderEntries(shows + "/Trip data"), std::vector<std::string>{"image0.jpg"});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to read a source image."});
}

// Something changes between the dialog's check and the export's own
// creation of the data folder: by default the folder appears.
class RacingDesktop : public VirtualDesktop {
public:
    bool GetSaveFileName(plat::SaveFileRequest& request, uint32_t* extendedError) override {
        // The base call comes first: it runs the dialog with the hook's check, which must still
        // find the disk as it was. The change is made after a name has been accepted, and before
        // Run goes on.
        const bool chosen = VirtualDesktop::GetSaveFileName(request, extendedError);
        if (chosen) {
            if (meanwhile) {
                meanwhile();
            } else {
                testing_support::MakeFolder(RealPixDataFolderPath(request.fileName));
            }
        }
        return chosen;
    }
    std::function<void()> meanwhile;
};

TEST_F(RealPixExportTest, ADataFolderThatCannotBeCreatedIsReported) {
    MakeList(1);
    RacingDesktop racing;
    racing.SetProgramPath(program.programPath());
    plat::InstallBackend(&racing);
    // The answer has to go to racing and not to desk(), so the Export helper cannot be used here.
    racing.QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(shows + "/Trip.htm"));
    CRealPixExport exporter;
    const ResultCode result = exporter.Run(&list);
    // racing is a local object, so the fixture's desktop is put back before the test can return.
    // No ASSERT may stand between the two installs, because it would leave early with the pointer
    // still set.
    plat::InstallBackend(&desk());
    EXPECT_EQ(result, resCancelled);
    ASSERT_EQ(racing.MessageBoxes().size(), 1u);
    EXPECT_EQ(racing.MessageBoxes()[0].text, "Unable to create the RealPix data folder.");
    // Run did not make this folder, so it must not put pictures into it.
    EXPECT_TRUE(FolderEntries(shows + "/Trip data").empty());
}

TEST_F(RealPixExportTest, ADataFolderThatCannotBeCreatedForAnotherCauseSaysWhy) {
    MakeList(1);
    testing_support::SmallTmpfs disk(program.PathOf("disk"), 64 * 1024);
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.why();
    }
    RacingDesktop racing;
    racing.SetProgramPath(program.programPath());
    // Runs after the hook's probe has succeeded on the writable disk, so only the export's own
    // creation meets the read-only one. An ASSERT in here leaves the lambda and not the test.
    racing.meanwhile = [&] { ASSERT_TRUE(disk.MakeReadOnly()) << disk.why(); };
    plat::InstallBackend(&racing);
    racing.QueueSaveAnswer(VirtualDesktop::SaveAnswer::Choose(disk.folder() + "/Trip.htm"));
    CRealPixExport exporter;
    const ResultCode result = exporter.Run(&list);
    plat::InstallBackend(&desk());
    EXPECT_EQ(result, resCancelled);
    ASSERT_EQ(racing.MessageBoxes().size(), 1u);
    EXPECT_EQ(racing.MessageBoxes()[0].text,
              "Unable to create the RealPix data folder: Permission denied, or the disk is read-only.");
}

TEST_F(RealPixExportTest, DataFolderNameIsTheLastComponentWhole) {
    struct Case {
        const char* page;
        const char* folder;
    };
    const Case cases[] = {{"/Shows/Trip.htm", "Trip data"},
                          {"/Shows/my.show.htm", "my.show data"},
                          {"/Shows/Trip", "Trip data"},
                          {"/a.b/c", "c data"}};
    CRealPixExport exporter;
    // "/a.b/c" has its dot in a parent folder. Cutting at the last dot of the whole path would
    // give "/a data", so the extension has to be looked for in the last component.
    for (const Case& c : cases) {
        exporter.folderSpec.Set(RealPixDataFolderPath(c.page).c_str());
        EXPECT_STREQ(exporter.DataFolderName(), c.folder) << c.page;
    }
}

// ---- The writers on their own ------------------------------------------------

TEST_F(RealPixExportTest, EachDocumentReportsAFileItCannotCreate) {
    struct Case {
        // A pointer to a member picks the spec and a lambda without captures becomes a plain
        // function pointer, so one loop serves the three writers.
        CFileSp CRealPixExport::*spec;
        ResultCode (*write)(CRealPixExport&);
        const char* message;
    };
    const Case cases[] = {
        {&CRealPixExport::htmlSpec, [](CRealPixExport& e) { return e.WritePage(); },
         "Unable to create the html file. "},
        {&CRealPixExport::pointerSpec, [](CRealPixExport& e) { return e.WritePointer(); },
         "Unable to create the rpm file. "},
        {&CRealPixExport::timelineSpec, [](CRealPixExport& e) { return e.WriteTimeline(nullptr); },
         "Unable to create the rp file. "},
    };
    const std::string existing = shows + "/there";
    ASSERT_TRUE(testing_support::WriteWholeFile(existing, "keep", 4));
    for (const Case& c : cases) {
        desk().ClearLogs();
        CRealPixExport exporter;
        (exporter.*c.spec).Set(existing.c_str());
        // Creation fails on the file that is there, before the timeline writer needs a list, so
        // null will do for it.
        EXPECT_EQ(c.write(exporter), resCancelled) << c.message;
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(Content(existing), "keep");
}

TEST_F(RealPixExportTest, AFailedWriteIsReportedOnceAndKeepsTheEarlierLines) {
    const std::string path = shows + "/lines.txt";
    ASSERT_TRUE(testing_support::WriteWholeFile(path, "", 0));
    CFileSp spec;
    spec.Set(path.c_str());
    CRealPixExport exporter;
    {
        CFile file(spec);
        ASSERT_EQ(file.Open(kOpenWrite), resOK);
        // The number is how many carriage returns follow the text: 2 gives "first\r\r", and 0 with
        // an empty text adds nothing.
        EXPECT_EQ(exporter.WriteLine(file, 2, "first"), resOK);
        EXPECT_EQ(exporter.WriteLine(file, 0, ""), resOK);
        file.Close();
    }
    EXPECT_EQ(Content(path), "first\r\r");
    CFile readOnly(spec);
    ASSERT_EQ(readOnly.Open(kOpenRead), resOK);
    // The file is open for reading, so the write fails. It is told in one message, and the bytes
    // written earlier stay.
    EXPECT_EQ(exporter.WriteLine(readOnly, 1, "second"), resCancelled);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to write to the file. Aborting."});
    EXPECT_EQ(Content(path), "first\r\r");
}

}  // namespace
