// Start-up, the message loop and its end, on the in-memory desktop.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/globals.h"
#include "app/popup_menu.h"
#include "app/resources.h"
#include "app/shell_fixture.h"
#include "app/startup.h"
#include "foundation/app_utils.h"
#include "foundation/temp_spec.h"
#include "player/player.h"
#include "player/slide_timer.h"
#include "support/program_folder.h"
#include "support/small_tmpfs.h"
#include "support/test_system.h"

namespace {

using Stop = plat::VirtualDesktop::StopReason;

// Runs start-up, the message loop and teardown as a whole and checks what a user would have seen.
// A typical test fills the scratch folder or embeds pictures, scripts keys and actions at times on
// the desktop's own clock, and only then calls GlimmerlyMain, which does not return until the run
// is over. What must be seen mid-run is therefore copied into locals by the scripted lambdas,
// since the player and the main window are gone afterwards. One test uses StartWithoutLoop to look
// at the live objects directly. The ResourcesTest cases at the end need no desktop and read the
// menu and accelerator tables.
class StartupTest : public ShellTest {};

// Temporary pictures ("axi....TMP.jpg") anywhere under `folder`.
size_t PicturesUnder(const std::string& folder) {
    // The iterator reports through `error` instead of throwing, so a folder that does not exist
    // counts as 0 rather than failing the test.
    size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A search that may start only at position 0 is a prefix test: "axi1.TMP.jpg" counts,
        // "taxi.jpg" does not. The rest of the name is not looked at.
        count += it->path().filename().string().rfind("axi", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST_F(StartupTest, MainWindowHangsItsFrameAndMenuBarOffTheScreen) {
    AddThreePictures();
    plat::WinRect windowRect, clientRect;
    std::string focus;
    desk().ScriptAction(100, [&] {
        windowRect = plat::GetWindowRect(gMainWindow);
        clientRect = plat::GetClientRect(gMainWindow);
        focus = desk().ClassName(desk().FocusWindow());
    });
    desk().ScriptKey(plat::vk::kEscape, 200);
    EXPECT_EQ(GlimmerlyMain(), 1);

    // The window is larger than the 1024 x 768 screen by its frame: 4 + 1024 + 4 is 1032 across
    // and 44 + 768 is 812 down. Its bottom edge is at -44 + 812 = 768, level with the screen's.
    EXPECT_EQ(windowRect.left, -4);
    EXPECT_EQ(windowRect.top, -44);
    EXPECT_EQ(windowRect.Width(), 1032);
    EXPECT_EQ(windowRect.Height(), 812);
    EXPECT_EQ(clientRect.Width(), 1024);
    EXPECT_EQ(clientRect.Height(), 768);
    // The keys belong to the image window from the start.
    EXPECT_EQ(focus, "ImageClass");
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
    // Teardown leaves no globals behind.
    EXPECT_EQ(gPlayer, nullptr);
    EXPECT_EQ(gAppUtils, nullptr);
}

// Desktops whose frame, caption and menu bar differ: the client area still
// covers the screen exactly, a 200 x 100 picture lands at the screen's centre
// (412, 334), Alt brings down exactly the menu bar's height and Play takes it
// back up.
TEST_F(StartupTest, TheClientAreaCoversTheScreenWhateverTheFrameSizes) {
    struct Case {
        // Frame widths on the four sides, then how far the window drops when Alt shows the menu
        // bar. The sides differ from row to row so that a hard-coded 4 or 44 would fail.
        int32_t left, top, right, bottom, reveal;
    };
    const Case cases[] = {{4, 44, 4, 0, 40}, {3, 41, 3, 3, 19}, {3, 57, 3, 3, 24}, {8, 59, 8, 8, 20}};
    for (const Case& c : cases) {
        // Reset replaces the desktop, so the metrics, the picture and the script below have to be
        // set again for each row, and before GlimmerlyMain places the window.
        Reset();
        plat::FrameMetrics frame;
        frame.left = c.left;
        frame.top = c.top;
        frame.right = c.right;
        frame.bottom = c.bottom;
        frame.menuReveal = c.reveal;
        desk().SetFrameMetrics(frame);
        AddPicture("a.bmp", 200, 100, kColours[0]);
        plat::WinRect placed, revealed, hidden, client;
        plat::WinPoint clientOrigin, imageOrigin;
        uint32_t corner = 0, before = 0, last = 0, after = 0;
        desk().ScriptAction(100, [&] {
            placed = plat::GetWindowRect(gMainWindow);
            client = plat::GetClientRect(gMainWindow);
            clientOrigin = plat::ClientToScreen(gMainWindow, {0, 0});
            imageOrigin = plat::ClientToScreen(ImageWindow(), {0, 0});
            // The picture starts at (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334, so its last
            // pixel is (611, 433). The points (411, 333) and (612, 434) lie one step outside and
            // must be black. The mask drops the top byte so that the values compare as 0xRRGGBB.
            corner = desk().Pixel(ImageWindow(), 412, 334) & 0xFFFFFFu;
            before = desk().Pixel(ImageWindow(), 411, 333) & 0xFFFFFFu;
            last = desk().Pixel(ImageWindow(), 611, 433) & 0xFFFFFFu;
            after = desk().Pixel(ImageWindow(), 612, 434) & 0xFFFFFFu;
        });
        desk().ScriptKey(plat::vk::kSpace, 150);   // paused: the one picture stays
        desk().ScriptKey(plat::vk::kMenu, 200);
        desk().ScriptAction(300, [&] { revealed = plat::GetWindowRect(gMainWindow); });
        desk().ScriptAction(400, [&] {
            // Play is sent rather than posted, because the window's position is read straight
            // after it in the same action.
            plat::Message play;
            play.window = gMainWindow;
            play.type = plat::MsgType::Command;
            play.wParam = kCmdPlay;
            plat::SendMessage(play);
            hidden = plat::GetWindowRect(gMainWindow);
        });
        desk().ScriptKey(plat::vk::kEscape, 600);
        ASSERT_EQ(GlimmerlyMain(), 1);
        const std::string name = std::to_string(c.left) + "/" + std::to_string(c.top) + "/" +
                                 std::to_string(c.bottom);
        // For the second row this is {-3, -41, 1027, 771}: each edge lies beyond the screen by
        // exactly its own frame width.
        EXPECT_EQ(placed, (plat::WinRect{-c.left, -c.top, 1024 + c.right, 768 + c.bottom})) << name;
        EXPECT_EQ(client, (plat::WinRect{0, 0, 1024, 768})) << name;
        EXPECT_EQ(clientOrigin.x, 0) << name;
        EXPECT_EQ(clientOrigin.y, 0) << name;
        EXPECT_EQ(imageOrigin.x, 0) << name;
        EXPECT_EQ(imageOrigin.y, 0) << name;
        EXPECT_EQ(corner, kColours[0]) << name;
        EXPECT_EQ(last, kColours[0]) << name;
        EXPECT_EQ(before, 0u) << name;
        EXPECT_EQ(after, 0u) << name;
        // In the first row the top goes from -44 to -4, in the second from -41 to -22. The last
        // check below wants the whole rectangle back, not just its top.
        EXPECT_EQ(revealed.top, placed.top + c.reveal) << name;
        EXPECT_EQ(hidden, placed) << name;
    }
}

TEST_F(StartupTest, MainWindowCarriesTheProgramsMenuBarTitleAndClass) {
    AddThreePictures();
    // Without the loop the windows and the player are still alive here, so handles and user data
    // can be compared directly.
    ASSERT_TRUE(StartWithoutLoop());
    ASSERT_NE(gMainWindow, nullptr);
    EXPECT_EQ(desk().MainWindow(), gMainWindow);
    EXPECT_EQ(desk().ClassName(gMainWindow), "GlimmerlyClass");
    EXPECT_TRUE(desk().IsVisible(gMainWindow));
    EXPECT_NE(gMainMenu, nullptr);
    EXPECT_NE(gPopupMenu, nullptr);
    ASSERT_NE(gPlayer, nullptr);
    EXPECT_TRUE(gPlayer->ok);
    // The player hangs on the image window's user data, as the last line checks; the main window
    // carries none.
    EXPECT_EQ(plat::GetUserData(gMainWindow), nullptr);
    EXPECT_EQ(desk().Parent(ImageWindow()), gMainWindow);
    EXPECT_EQ(plat::GetUserData(ImageWindow()), gPlayer);
}

TEST_F(StartupTest, CtrlQInTheImageWindowExitsThroughTheMainWindow) {
    AddThreePictures();
    std::string focus;
    desk().ScriptAction(100, [&] { focus = desk().ClassName(desk().FocusWindow()); });
    desk().ScriptKey(plat::vk::Letter('Q'), 300, true);
    EXPECT_EQ(GlimmerlyMain(), 1);
    EXPECT_EQ(focus, "ImageClass");
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
    // Exit goes through the system close, which destroys the main window.
    EXPECT_EQ(desk().MainWindow(), nullptr);
    // Three pictures of 5 s each would take 15000 ms, so a time under 1000 shows that the key
    // ended the run and not the end of the show.
    EXPECT_LT(desk().NowMs(), 1000u);
}

// Both keys have entries in the accelerator table (40003 and 40006), so this checks that their
// commands have no effect: no dialog, no message box, no opened address, and the show stays alive
// on its first picture.
TEST_F(StartupTest, CtrlCAndCtrlODoNothing) {
    AddThreePictures();
    bool alive = false;
    // Starts at -1 so that an action that never ran cannot pass for slide 0.
    int32_t index = -1;
    desk().ScriptKey(plat::vk::Letter('C'), 100, true);
    desk().ScriptKey(plat::vk::Letter('O'), 200, true);
    desk().ScriptAction(300, [&] {
        alive = desk().MainWindow() != nullptr && desk().IsWindow(ImageWindow());
        index = Timer().currentIndex;
    });
    desk().ScriptKey(plat::vk::kEscape, 400);
    EXPECT_EQ(GlimmerlyMain(), 1);
    EXPECT_TRUE(alive);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(desk().Dialogs().empty());
    EXPECT_TRUE(desk().MessageBoxes().empty());
    EXPECT_TRUE(desk().OpenedAddresses().empty());
}

TEST_F(StartupTest, EmptyFolderStillRunsTheLoopAndCtrlQEndsIt) {
    // Start finds nothing to show (24): no image window, no timer.
    bool looping = false;
    desk().ScriptAction(100, [&] {
        looping = gPlayer != nullptr && gPlayer->slideTimer == nullptr &&
                  gPlayer->imageWindow == nullptr && desk().MainWindow() != nullptr;
    });
    desk().ScriptKey(plat::vk::Letter('Q'), 200, true);
    EXPECT_EQ(GlimmerlyMain(), 1);
    EXPECT_TRUE(looping);
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
    EXPECT_EQ(desk().MainWindow(), nullptr);
    // An empty folder is not reported as an error, unlike an image window that could not be made.
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

TEST_F(StartupTest, WithNothingToShowEscEndsTheProgram) {
    struct Case {
        const char* name;
        // Kept as a function and called after Reset, because what it sets up belongs to the
        // desktop and folder that Reset has just made.
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"an empty folder", [] {}},
        {"Esc held at start",
         [this] {
             AddThreePictures();
             desk().HoldKey(plat::vk::kEscape);
             // Esc is down while the show starts, which leaves it without an image window. Letting
             // go at 50 ms makes the Esc scripted for 200 ms a new press.
             desk().ScriptAction(50, [this] { desk().ReleaseKey(plat::vk::kEscape); });
         }},
        {"an image window that could not be made",
         [this] {
             AddThreePictures();
             desk().refusedClass = "ImageClass";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.setUp();
        bool blank = false;
        desk().ScriptAction(100, [&] {
            // With no image window the main window must have the focus, or Esc would have nowhere
            // to go. No quit may be pending yet, which shows that the program was still waiting
            // and that the later key is what ends it.
            blank = gPlayer != nullptr && gPlayer->imageWindow == nullptr &&
                    desk().FocusWindow() == gMainWindow && !desk().QuitPending();
        });
        desk().ScriptKey(plat::vk::kEscape, 200);
        EXPECT_EQ(GlimmerlyMain(), 1);
        EXPECT_TRUE(blank);
        EXPECT_EQ(desk().LastStop(), Stop::Quit);
        EXPECT_EQ(desk().QuitCode(), 0);
        EXPECT_LT(desk().NowMs(), 1000u);
    }
}

TEST_F(StartupTest, WithNothingToShowThePopUpsStopPlayerEndsTheProgram) {
    // An empty folder: no slide timer, yet Stop Player still stops.
    bool blank = false;
    desk().ScriptAction(100, [&] { blank = gPlayer != nullptr && gPlayer->slideTimer == nullptr; });
    // The answer is queued before the click, so it is there when the pop-up opens.
    desk().QueuePopupAnswer(kPopStopPlayer);
    // The click is scripted from inside an action because gMainWindow has no window to name until
    // start-up has made one.
    desk().ScriptAction(200, [this] { desk().ScriptClick(gMainWindow, {300, 300}, true); });
    EXPECT_EQ(GlimmerlyMain(), 1);
    EXPECT_TRUE(blank);
    ASSERT_EQ(desk().Popups().size(), 1u);
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
    EXPECT_EQ(desk().QuitCode(), 0);
    EXPECT_LT(desk().NowMs(), 1000u);
}

// A self-running show whose pictures cannot reach the disk has nothing to
// play: it says why, in a message box and on standard error, and ends with
// a status of its own instead of a black screen.
TEST_F(StartupTest, PicturesThatCannotBeUnpackedAreReportedAndEndTheProgram) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& privateFolder)> plant;  // false: skip
        const char* says;
    };
    // Declared outside the table because the last row's lambda fills it by reference, and the
    // mounted disk has to last through the run and the checks after it.
    std::unique_ptr<testing_support::SmallTmpfs> disk;
    const Case cases[] = {
        {"a file at the private folder's name",
         [](const std::string& name) { return testing_support::WriteWholeFile(name, "x", 1); },
         "is not this user's own"},
        {"a link to another folder there",
         [this](const std::string& name) {
             std::error_code error;
             std::filesystem::create_directory(folder() + "/elsewhere", error);
             std::filesystem::create_directory_symlink(folder() + "/elsewhere", name, error);
             return !error;
         },
         "is not this user's own"},
        {"a temporary file system with no room",
         [&](const std::string&) {
             disk = std::make_unique<testing_support::SmallTmpfs>(folder() + "/tiny", 4096);
             if (!disk->Mounted()) {
                 return false;
             }
             // Filled to the last block, with its private folder ready.
             testing_support::SetEnvironment("TMPDIR", disk->folder());
             char name[kFileSpPathCapacity];
             // This call makes the folder, whereas PrivateTempFolderName in the loop below only
             // works out its name. It has to come before the disk is filled, so that the pictures
             // and not the folder are what lacks room.
             EXPECT_EQ(PrivateTempFolder(name, sizeof(name)), resOK);
             std::string fill(64 * 1024, 'x');
             testing_support::WriteWholeFile(disk->folder() + "/fill", fill.data(), fill.size());
             return true;
         },
         "there is no room for them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        EmbedThreePictures();
        char name[kFileSpPathCapacity];
        ASSERT_EQ(PrivateTempFolderName(name, sizeof(name)), resOK);
        if (!c.plant(name)) {
            std::printf("skipped \"%s\": %s\n", c.name, disk ? disk->why().c_str() : "");
            continue;
        }
        // Asked again because the last row points TMPDIR at the small disk, which changes the name
        // that the message must contain.
        ASSERT_EQ(PrivateTempFolderName(name, sizeof(name)), resOK);
        testing::internal::CaptureStderr();
        // A status of 2 tells this ending apart from 1, after a loop that ran, and 0, after a
        // failed initialization.
        EXPECT_EQ(GlimmerlyMain(), 2);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(desk().MessageBoxes().size(), 1u);
        const auto& box = desk().MessageBoxes()[0];
        EXPECT_EQ(box.caption, "Error");
        EXPECT_NE(box.text.find("The show's pictures cannot be unpacked: "), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.says), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(name), std::string::npos) << box.text;
        EXPECT_EQ(said, "glimmerly: " + box.text + "\n");
        // It ends there: no loop, nothing left.
        EXPECT_EQ(desk().LastStop(), plat::VirtualDesktop::StopReason::None);
        EXPECT_EQ(gPlayer, nullptr);
        // The small disk is counted while it still exists, and let go only afterwards, before the
        // next Reset takes away the folder it lies in.
        EXPECT_EQ(PicturesUnder(disk ? disk->folder() : folder() + "/tmp"), 0u);
        disk.reset();
    }
}

TEST_F(StartupTest, FailedInitializationReportsAndReturnsZero) {
    AddThreePictures();
    desk().refusedClass = "GlimmerlyClass";
    EXPECT_EQ(GlimmerlyMain(), 0);
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    const auto& box = desk().MessageBoxes()[0];
    EXPECT_EQ(box.text, "MDI: InitializeApp failure!");
    EXPECT_EQ(box.caption, "Error");
    // The main window is the one that was refused, so the box has no window to belong to.
    EXPECT_EQ(box.owner, nullptr);
    // The loop never ran and nothing was left allocated.
    EXPECT_EQ(desk().LastStop(), Stop::None);
    EXPECT_EQ(gPlayer, nullptr);
    EXPECT_EQ(gAppUtils, nullptr);
}

TEST_F(StartupTest, ImageWindowRefusedStillRunsTheLoop) {
    // The player reports it; start-up carries on and Ctrl+Q still ends it.
    AddThreePictures();
    // Only the image window's class is refused, so the main window exists and can still take the
    // Ctrl+Q command.
    desk().refusedClass = "ImageClass";
    desk().ScriptKey(plat::vk::Letter('Q'), 200, true);
    EXPECT_EQ(GlimmerlyMain(), 1);
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    EXPECT_EQ(desk().MessageBoxes()[0].text, "Failed in Creating Child Window");
    EXPECT_EQ(desk().MainWindow(), nullptr);
}

TEST_F(StartupTest, MissingAcceleratorsAreReportedAndTheShowRunsWithoutThem) {
    AddThreePictures();
    desk().refuseAccelerators = true;
    bool alive = false;
    // With a table this key would end the show at 100 ms. Finding the main window at 200 ms proves
    // that it did not, and leaves Esc at 300 ms to end the run.
    desk().ScriptKey(plat::vk::Letter('Q'), 100, true);
    desk().ScriptAction(200, [&] { alive = desk().MainWindow() != nullptr; });
    desk().ScriptKey(plat::vk::kEscape, 300);
    EXPECT_EQ(GlimmerlyMain(), 1);
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    EXPECT_EQ(desk().MessageBoxes()[0].text, "MDI: Load Accel failure!");
    EXPECT_EQ(desk().MessageBoxes()[0].caption, "Error");
    // By the time the table is loaded the main window exists and owns the box, unlike in the
    // failed initialization above.
    EXPECT_NE(desk().MessageBoxes()[0].owner, nullptr);
    // Ctrl+Q is an ordinary key now; Esc ends the show.
    EXPECT_TRUE(alive);
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
}

TEST_F(StartupTest, ShowOfThreePicturesPlaysToItsEnd) {
    AddThreePictures();
    uint32_t seen[3] = {};
    // The middle of each 5 s slide, well away from the changes at 5000 and 10000 ms.
    const uint32_t at[3] = {2500, 7500, 12500};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value, since the loop is long over when the action runs; `seen`
        // is captured by reference so that the result gets out.
        desk().ScriptAction(at[i], [this, &seen, i] { seen[i] = CentrePixel(); });
    }
    EXPECT_EQ(GlimmerlyMain(), 1);
    EXPECT_EQ(desk().LastStop(), Stop::Quit);
    EXPECT_EQ(desk().QuitCode(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i], kColours[i]) << "slide " << i;
    }
    // One pass of 3 x 5 s; the tick that would show image 0 again ends it.
    EXPECT_GE(desk().NowMs(), 15000u);
    // The 600 ms of slack is far less than one more 5 s slide, so a show that began a second pass
    // would fail here.
    EXPECT_LT(desk().NowMs(), 15600u);
}

TEST_F(StartupTest, TemporaryPicturesGoHoweverTheShowEnds) {
    struct Case {
        const char* name;
        const char* refusedClass;
        int key;       // 0: none; the show plays to its end
        bool ctrl;
        // Written by then: the first picture, and the next one prepared.
        size_t during;
    } cases[] = {
        {"Esc", "", plat::vk::kEscape, false, 2},
        {"Exit (Ctrl+Q)", "", plat::vk::Letter('Q'), true, 2},
        {"the end of the pass", "", 0, false, 2},
        {"a start that failed", "ImageClass", plat::vk::Letter('Q'), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        EmbedThreePictures();
        desk().refusedClass = c.refusedClass;
        size_t during = 0;
        desk().ScriptAction(100, [&] { during = TempFileCount(); });
        // With no key scripted the run goes on through all three slides and ends by itself.
        if (c.key != 0) {
            desk().ScriptKey(c.key, 300, c.ctrl);
        }
        EXPECT_EQ(GlimmerlyMain(), 1);
        EXPECT_EQ(desk().LastStop(), Stop::Quit);
        // When the image window is refused, the first picture is already on disk but no next one
        // gets prepared, hence 1 and not 2. That single file has to go as well.
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(TempFileCount(), 0u);
    }
}

TEST(ResourcesTest, MenuBarIsResource101) {
    const std::vector<plat::MenuColumn>* menu = FindMenuResource(kMainMenuId);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->size(), 2u);
    struct Item {
        uint32_t id;
        const char* text;
    };
    const Item file[] = {{40010, "&Play"}, {40011, "&Extract"}, {40008, "&Preferences"},
                         {40009, "&Help"}, {0, ""},            {40002, "&Exit\tCtrl+Q"}};
    const Item community[] = {
        {30, "&Ostravine"}, {31, "&Kodak"}, {32, "&Yahoo"}, {0, ""}, {40007, "&About"}};
    // A wrong size makes ASSERT_EQ leave the lambda before the loop, so the items are never
    // indexed past their end. Separators are ordinary items with id 0 and no text.
    const auto check = [](const plat::MenuColumn& column, const char* title, const Item* items,
                          size_t count) {
        EXPECT_EQ(column.title, title);
        ASSERT_EQ(column.items.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(column.items[i].id, items[i].id) << title << " " << i;
            EXPECT_EQ(column.items[i].text, items[i].text) << title << " " << i;
        }
    };
    check((*menu)[0], "&File", file, 6);
    check((*menu)[1], "&Community", community, 5);
    // Ids are looked up by kind: 100 exists, but as the accelerator table, so asking for a menu of
    // that id finds nothing.
    EXPECT_EQ(FindMenuResource(100), nullptr);
}

TEST(ResourcesTest, AcceleratorTableIs100AndOthersAreMissing) {
    const std::vector<plat::Accelerator>* table = FindAcceleratorResource(kAccelTableId);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 3u);
    EXPECT_EQ((*table)[0].key, 'C');
    EXPECT_EQ((*table)[0].command, 40003u);
    EXPECT_EQ((*table)[1].key, 'O');
    EXPECT_EQ((*table)[1].command, 40006u);
    EXPECT_EQ((*table)[2].key, 'Q');
    // The same command as Exit in the File menu, so Ctrl+Q and the menu item take one path.
    EXPECT_EQ((*table)[2].command, 40002u);
    EXPECT_EQ(FindAcceleratorResource(101), nullptr);
    EXPECT_EQ(LoadAcceleratorResource(101), nullptr);
    EXPECT_EQ(LoadMenuResource(100), nullptr);
}

}  // namespace
