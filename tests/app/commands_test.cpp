/*
 * Runs the whole program on an in-memory desktop with virtual time and checks what its menu
 * commands and keys do. A test with a running show first scripts its keys, commands, dialog
 * handlers and checks, then calls RunProgram, which plays them back and fails the test if a
 * promised check or handler never ran. Both the script and the results live in the desktop that
 * desk() returns, so a second start has to switch desktops before scripting anything. The later
 * tests call the command functions directly, with no player and no main window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/main_commands.h"
#include "app/open_web_address.h"
#include "app/resources.h"
#include "app/startup.h"
#include "foundation/web_addresses.h"
#include "player/player.h"
#include "player/slide_timer.h"
#include "prefs/prefs_dialog.h"
#include "support/bmp_builder.h"
#include "support/program_folder.h"

namespace {

using testing_support::BmpBuilder;
using testing_support::FakeProgramFolder;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// A pretend program folder with three small pictures, and the whole program
// run on its in-memory desktop.
class ShowCommandsTest : public ::testing::Test {
protected:
    // Three pictures give the show indices 0 to 2, enough for two advances without reaching the
    // end of the list.
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
        const char* names[] = {"a.bmp", "b.bmp", "c.bmp"};
        for (int i = 0; i < 3; ++i) {
            BmpBuilder bmp(4, 4, 24);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) bmp.Pixel(x, y, colours[i]);
            std::vector<uint8_t> bytes = bmp.Build();
            ASSERT_TRUE(WriteWholeFile(program.PathOf(names[i]), bytes.data(), bytes.size()));
        }
    }
    // The desktop the program runs on: the folder's own, or a fresh one for
    // a second start (the first run's windows outlive its player).
    plat::VirtualDesktop& desk() { return current_ != nullptr ? *current_ : program.desk(); }
    // Call this before scripting the second run, since At, CheckAt and HandleDialog all go to
    // whatever desk() returns at that moment. The new desktop gets the same program path, so the
    // run finds the same pictures and prefs.dat.
    void StartAfresh(plat::VirtualDesktop& next) {
        next.SetProgramPath(program.programPath());
        plat::InstallBackend(&next);
        current_ = &next;
    }
    // The fresh desktop is a local of the test body and is already destroyed when this runs, so
    // the backend must point at the folder's own desktop again.
    void TearDown() override {
        if (current_ != nullptr) {
            plat::InstallBackend(&program.desk());
            current_ = nullptr;
        }
    }

    // Something to do at a moment of the run (ms of virtual time from now).
    void At(uint32_t ms, std::function<void()> action) { desk().ScriptAction(ms, std::move(action)); }
    // Checks at a moment of the run, and a dialog's scripted handler: each
    // must have run by the end of RunProgram, so that a run cut short (a
    // stray quit) or a dialog that never opened fails the test.
    void CheckAt(uint32_t ms, std::function<void()> check) {
        // The slot is an index, not a reference, because later entries may make the vector
        // reallocate before the check runs.
        const size_t slot = Expect("the check at " + std::to_string(ms) + " ms");
        At(ms, [this, slot, check = std::move(check)] {
            check();
            ran_[slot].second = true;
        });
    }
    // The entry is marked only after the handler returns, so a dialog that opens but never gets
    // through its script still fails the run.
    void HandleDialog(const std::string& name, std::function<void(plat::VirtualDialog&)> handler) {
        const size_t slot = Expect("the " + name + " dialog's handler");
        desk().QueueDialogHandler(name, [this, slot, handler = std::move(handler)](plat::VirtualDialog& d) {
            handler(d);
            ran_[slot].second = true;
        });
    }
    // A menu command as the main window receives it.
    void CommandAt(uint32_t ms, uint32_t id) {
        // gMainWindow is read when the action fires, not when it is scheduled: the window does not
        // exist until the program has started. The message is posted, so it waits its turn in the
        // queue like a real menu pick.
        At(ms, [id] {
            plat::Message m;
            m.window = gMainWindow;
            m.type = plat::MsgType::Command;
            m.wParam = id;
            plat::PostMessage(m);
        });
    }
    // Runs the program; true when it ended by a quit request, and (with
    // escAtMs) not before the Esc that was to end it.
    bool RunProgram(uint32_t escAtMs) {
        // Virtual time may already have passed on this desktop, so the Esc is measured from here.
        // With escAtMs 0 no Esc is scripted and the test must arrange its own way out.
        const uint64_t startMs = desk().NowMs();
        if (escAtMs != 0) desk().ScriptKey(plat::vk::kEscape, escAtMs);
        EXPECT_EQ(GlimmerlyMain(), 1);
        if (escAtMs != 0) {
            EXPECT_GE(desk().NowMs(), startMs + escAtMs) << "the program ended before its Esc";
        }
        for (const auto& [what, ran] : ran_) {
            EXPECT_TRUE(ran) << what << " never ran";
        }
        // Emptied so that a second run in the same test starts with its own entries from slot 0.
        ran_.clear();
        return desk().LastStop() == plat::VirtualDesktop::StopReason::Quit;
    }
    static CSlideTimer& Timer() { return *gPlayer->slideTimer; }
    // A remembered prefs.dat with the defaults but the row-by-row reveal off.
    void RememberWithoutFade() {
        // Call it before RunProgram: the program has to find the file when it starts.
        // rememberSettings is set along with the fade, as the file stands for settings the user
        // chose to keep.
        CPrefs prefs;
        prefs.ApplyDefaults();
        prefs.fadeOn = 0;
        prefs.rememberSettings = 1;
        uint8_t image[kPrefsFileSize];
        prefs.StoreImage(image);
        ASSERT_TRUE(WriteWholeFile(program.PathOf("prefs.dat"), image, sizeof image));
    }

    FakeProgramFolder program;

private:
    // Notes something that must happen during the run and returns its slot; the description is
    // what the failure message shows.
    size_t Expect(const std::string& what) {
        ran_.emplace_back(what, false);
        return ran_.size() - 1;
    }

    plat::VirtualDesktop* current_ = nullptr;
    std::vector<std::pair<std::string, bool>> ran_;
};

TEST_F(ShowCommandsTest, PreferencesFromTheMenuSetsTheRecordAndTheTimer) {
    CommandAt(1000, kCmdPreferences);
    // Control 1000 holds the seconds per image and 1001 the fade seconds. OK must carry both into
    // the record and the running timer, which keep separate copies.
    HandleDialog("Prefs", [](plat::VirtualDialog& d) {
        d.SetText(1000, "12");
        d.SetText(1001, "3");
        d.PressOk();
    });
    // Half a second after the command and half a second before the Esc, so the dialog is closed
    // but the player still exists when its fields are read.
    CheckAt(1500, [&] {
        EXPECT_EQ(gPlayer->prefs.secondsPerImage, 12.0f);
        EXPECT_EQ(gPlayer->prefs.fadeSeconds, 3.0f);
        EXPECT_EQ(Timer().secondsPerImage, 12.0f);
        EXPECT_EQ(Timer().fadeSeconds, 3.0f);
        EXPECT_EQ(desk().FocusWindow(), gPlayer->imageWindow);
        EXPECT_FALSE(desk().QuitPending());
    });
    EXPECT_TRUE(RunProgram(2000));
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    EXPECT_EQ(desk().Dialogs()[0].name, "Prefs");
    EXPECT_TRUE(desk().Dialogs()[0].handled);
}

TEST_F(ShowCommandsTest, PreferencesPickedTwiceDuringARevealOpensOneDialog) {
    // Both picks wait while a reveal holds the loop; the second must not
    // open a dialog inside the first.
    CommandAt(1000, kCmdPreferences);
    CommandAt(1000, kCmdPreferences);
    HandleDialog("Prefs", [](plat::VirtualDialog& d) {
        d.Advance(300);  // the dialog's own loop runs meanwhile
        d.SetText(1000, "7");
        d.Click(kPrefsUpScaleSmall);
        d.PressOk();
    });
    // The check waits until 1800 because the dialog alone takes 300 ms after the reveal. The two
    // settings that were not clicked must come through OK unchanged.
    CheckAt(1800, [] {
        EXPECT_EQ(gPlayer->prefs.secondsPerImage, 7.0f);
        EXPECT_EQ(gPlayer->prefs.upScaleSmall, 1);
        EXPECT_EQ(gPlayer->prefs.fadeOn, 1);
        EXPECT_EQ(gPlayer->prefs.downScaleLarge, 1);
    });
    EXPECT_TRUE(RunProgram(2000));
    EXPECT_EQ(desk().Dialogs().size(), 1u);
}

TEST_F(ShowCommandsTest, CancelAfterArrowKeysReturnsThePaceToTheRecords) {
    // Each Left adds two seconds to the timer only, 5.0 to 7.0 to 9.0, while the record stays at
    // 5.0. Cancel then copies the record back over the keyed pace.
    desk().ScriptKey(plat::vk::kLeft, 500);   // slow down: 7.0
    desk().ScriptKey(plat::vk::kLeft, 600);   // 9.0
    CheckAt(700, [] { EXPECT_EQ(Timer().secondsPerImage, 9.0f); });
    desk().ScriptKey(plat::vk::kTab, 1000);
    HandleDialog("Prefs", [](plat::VirtualDialog& d) {
        EXPECT_EQ(d.Text(1000), "5.0");  // the record, not the keyed pace
        EXPECT_EQ(d.Text(1001), "2.0");
        d.PressCancel();
    });
    CheckAt(1500, [this] {
        EXPECT_EQ(Timer().secondsPerImage, 5.0f);
        EXPECT_EQ(Timer().fadeSeconds, 2.0f);
        EXPECT_EQ(desk().FocusWindow(), gPlayer->imageWindow);
        EXPECT_FALSE(desk().QuitPending());
    });
    EXPECT_TRUE(RunProgram(2000));
    EXPECT_EQ(desk().Dialogs().size(), 1u);
}


TEST_F(ShowCommandsTest, TheNextStartLoadsRememberedSettings) {
    desk().ScriptKey(plat::vk::kTab, 500);
    HandleDialog("Prefs", [](plat::VirtualDialog& d) {
        d.SetText(1000, "10");
        d.SetText(1001, "0.5");
        // Control 1007 is the box for remembering the settings; with it ticked, the first run
        // leaves the prefs.dat that the second one reads.
        d.Click(1007);
        d.PressOk();
    });
    // An assertion, since the rest of the test depends on the file this run writes.
    ASSERT_TRUE(RunProgram(1000));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(program.PathOf("prefs.dat"), saved));
    ASSERT_EQ(saved.size(), 148u);
    float seconds = 0, fade = 0;
    // The test relies on the file's layout: seconds per image at byte 4, fade seconds at byte 8
    // and the remember flag at byte 17. memcpy reads the floats without needing the string's bytes
    // to be aligned.
    std::memcpy(&seconds, saved.data() + 4, 4);
    std::memcpy(&fade, saved.data() + 8, 4);
    EXPECT_EQ(seconds, 10.0f);
    EXPECT_EQ(fade, 0.5f);
    EXPECT_EQ(saved[17], 1);

    // Second start, beside the same prefs.dat.
    plat::VirtualDesktop second;
    StartAfresh(second);
    CheckAt(300, [] {
        EXPECT_EQ(gPlayer->prefs.secondsPerImage, 10.0f);
        EXPECT_EQ(gPlayer->prefs.fadeSeconds, 0.5f);
        EXPECT_EQ(gPlayer->prefs.rememberSettings, 1);
        // The timer keeps its own start values until the dialog closes.
        EXPECT_EQ(Timer().secondsPerImage, 5.0f);
        EXPECT_EQ(Timer().fadeSeconds, 2.0f);
    });
    desk().ScriptKey(plat::vk::kTab, 500);
    HandleDialog("Prefs", [](plat::VirtualDialog& d) {
        EXPECT_EQ(d.Text(1000), "10.0");
        EXPECT_EQ(d.Text(1001), "0.5");
        EXPECT_TRUE(d.Checked(1007));
        d.PressCancel();
    });
    // Cancel changes no setting, yet closing the dialog brings the timer from 5.0 to the loaded
    // 10.0, because it takes its pace from the record.
    CheckAt(800, [this] {
        EXPECT_EQ(Timer().secondsPerImage, 10.0f);
        EXPECT_EQ(Timer().fadeSeconds, 0.5f);
        EXPECT_FALSE(desk().QuitPending());
    });
    EXPECT_TRUE(RunProgram(1000));
    EXPECT_EQ(desk().Dialogs().size(), 1u);
}

TEST_F(ShowCommandsTest, ExitWhilePausedEndsTheProgram) {
    desk().ScriptKey(plat::vk::kSpace, 500);
    CheckAt(700, [] { EXPECT_EQ(Timer().paused, 1); });
    desk().ScriptKey(plat::vk::Letter('Q'), 1000, true);  // Ctrl+Q
    // No Esc here: the run must end through Ctrl+Q itself while the show stands still. The two
    // bounds on the clock show that it ended neither before the key nor long after it.
    EXPECT_TRUE(RunProgram(0));
    EXPECT_GE(desk().NowMs(), 1000u);
    EXPECT_LT(desk().NowMs(), 2000u);
}

TEST_F(ShowCommandsTest, ExitFromTheMenuEndsTheProgram) {
    desk().ScriptKey(plat::vk::kSpace, 500);
    CheckAt(700, [] { EXPECT_EQ(Timer().paused, 1); });
    // The same exit by way of the menu command, with the show paused so that no advance is under
    // way.
    CommandAt(1000, kCmdExit);
    EXPECT_TRUE(RunProgram(0));
    EXPECT_GE(desk().NowMs(), 1000u);
    EXPECT_LT(desk().NowMs(), 2000u);
}

TEST_F(ShowCommandsTest, ActivationGivesTheKeysBackToTheImageWindow) {
    CheckAt(500, [this] {
        // The focus is put on the main window on purpose, so the activation has something to
        // correct.
        plat::SetFocus(gMainWindow);
        desk().ActivateWindow(gMainWindow);
        EXPECT_EQ(desk().FocusWindow(), gPlayer->imageWindow);
    });
    EXPECT_TRUE(RunProgram(1000));
}

TEST_F(ShowCommandsTest, PlayAlwaysAdvancesOneImageAndHidesTheMenuBar) {
    RememberWithoutFade();  // no reveal holds up the loop
    desk().ScriptKey(plat::vk::kSpace, 200);  // paused: only Play moves the show
    desk().ScriptKey(plat::vk::kMenu, 300);   // Alt: the menu bar comes down
    CheckAt(500, [] {
        // The window's top tells whether the menu bar is in view: -4 with it down, -44 with it
        // tucked 40 pixels further up.
        EXPECT_EQ(plat::GetWindowRect(gMainWindow).top, -4);
        EXPECT_EQ(Timer().currentIndex, 0);
    });
    // Paused since 200 ms, the show can only have moved through this command: the index goes from
    // 0 to 1, and the second Play takes it to 2.
    CommandAt(1000, kCmdPlay);
    CheckAt(1300, [] {
        EXPECT_EQ(plat::GetWindowRect(gMainWindow).top, -44);
        EXPECT_EQ(Timer().currentIndex, 1);
        EXPECT_EQ(Timer().shownIndex, 1);  // a tick has shown it
        EXPECT_EQ(Timer().showEnabled, 1);
    });
    CommandAt(1500, kCmdPlay);  // menu bar already away: still one image on
    CheckAt(1800, [] {
        EXPECT_EQ(plat::GetWindowRect(gMainWindow).top, -44);
        EXPECT_EQ(Timer().currentIndex, 2);
    });
    EXPECT_TRUE(RunProgram(2000));
}

TEST_F(ShowCommandsTest, AboutAndHelpFromTheMenuGiveTheFocusBack) {
    CommandAt(500, kCmdAbout);
    HandleDialog("AboutBox", [](plat::VirtualDialog& d) { d.PressOk(); });
    CheckAt(700, [this] {
        EXPECT_EQ(desk().FocusWindow(), gPlayer->imageWindow);
        EXPECT_FALSE(desk().QuitPending());
    });
    CommandAt(1000, kCmdHelp);
    // One handler is queued for each opening: this one answers the menu command, the next the key
    // at 1400.
    HandleDialog("Help", [](plat::VirtualDialog& d) { d.PressOk(); });
    CheckAt(1200, [this] {
        EXPECT_EQ(desk().FocusWindow(), gPlayer->imageWindow);
        EXPECT_FALSE(desk().QuitPending());
    });
    desk().ScriptKey(plat::vk::kOem2, 1400);  // the /? key
    HandleDialog("Help", [](plat::VirtualDialog& d) { d.PressOk(); });
    CheckAt(1600, [this] { EXPECT_FALSE(desk().QuitPending()); });
    EXPECT_TRUE(RunProgram(2000));
    ASSERT_EQ(desk().Dialogs().size(), 3u);
    for (const auto& record : desk().Dialogs()) {
        // Checked for the three dialogs together after the run: the main window owned each one,
        // and OK closed it with result 1.
        EXPECT_EQ(record.owner, desk().MainWindow()) << record.name;
        EXPECT_EQ(record.result, 1) << record.name;
    }
}

TEST_F(ShowCommandsTest, DialogCreationFailuresAreReportedOwnedByTheMainWindow) {
    struct Case {
        uint32_t command;
        const char* text;
    };
    const Case cases[] = {
        {kCmdPreferences, "Prefs Dialog Creation Error!"},
        {kCmdAbout, "About Dialog Creation Error!"},
        {kCmdHelp, "Help Dialog Creation Error!"},
    };
    uint32_t at = 500;
    for (const Case& c : cases) {
        // Armed 10 ms ahead of the command, so that exactly this opening fails. The rounds start
        // at 500, 700 and 900, `at` ends at 1100, and the Esc comes at 1300.
        At(at, [this] { desk().FailNextDialogs(1); });
        CommandAt(at + 10, c.command);
        CheckAt(at + 100, [this] { EXPECT_FALSE(desk().QuitPending()); });
        at += 200;
    }
    EXPECT_TRUE(RunProgram(at + 200));
    ASSERT_EQ(desk().MessageBoxes().size(), 3u);
    // The boxes are logged in the order of the commands, so box i belongs to case i.
    for (size_t i = 0; i < 3; ++i) {
        const auto& box = desk().MessageBoxes()[i];
        EXPECT_EQ(box.text, cases[i].text);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.owner, desk().MainWindow()) << box.text;
    }
}

// ---- Commands without a running show ------------------------------------

class BareCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        // These globals outlive a test, so whatever an earlier run left in them is cleared before
        // a command is tried without a show.
        gPlayer = nullptr;
        gMainWindow = nullptr;
    }
    plat::VirtualDesktop& desk() { return program.desk(); }
    FakeProgramFolder program;
};

TEST_F(BareCommandsTest, CommunityItemsOpenTheConfiguredAddresses) {
    DoMainCommand(kCmdKodak);
    DoMainCommand(kCmdYahoo);
    ASSERT_EQ(desk().OpenedAddresses().size(), 2u);
    EXPECT_EQ(desk().OpenedAddresses()[0], kKodakWebAddress);
    EXPECT_EQ(desk().OpenedAddresses()[1], kYahooWebAddress);
    // rfind with position 0 can match at the very start only, which makes it a test for the
    // prefix.
    EXPECT_EQ(std::string(kKodakWebAddress).rfind("https://", 0), 0u);
    EXPECT_EQ(std::string(kYahooWebAddress).rfind("https://", 0), 0u);
    EXPECT_TRUE(desk().MessageBoxes().empty());
}

TEST_F(BareCommandsTest, OpenWebAddressReportsWhetherAnythingStarted) {
    EXPECT_EQ(OpenWebAddress("https://example.org/"), resOK);
    // Stays in force for the rest of the test, so the successful opening has to come first.
    desk().SetWebSucceeds(false);
    EXPECT_EQ(OpenWebAddress("https://example.org/"), resNotFound);
    DoMainCommand(kCmdKodak);  // a failure shows nothing
    EXPECT_TRUE(desk().MessageBoxes().empty());
    EXPECT_EQ(OpenWebAddress(nullptr), resNotFound);
}

TEST_F(BareCommandsTest, CommandsThatNeedAPlayerOrHaveNoHandlerDoNothing) {
    // 0 and 12345 stand for ids without a handler, the others for commands that have nothing to
    // act on here.
    for (uint32_t id : {kCmdPreferences, kCmdHelp, kCmdPlay, kCmdCopy, kCmdOpen, kCmdOstravine, 0u,
                        12345u}) {
        DoMainCommand(id);
    }
    EXPECT_TRUE(desk().Dialogs().empty());
    EXPECT_TRUE(desk().MessageBoxes().empty());
    EXPECT_TRUE(desk().OpenedAddresses().empty());
    // Nothing may be left in the queue either, where it would act later.
    EXPECT_EQ(desk().PostedCount(), 0u);
}

TEST_F(BareCommandsTest, AboutNeedsNoPlayer) {
    // Queued straight on the desktop, since no RunProgram follows to confirm that it ran; the
    // dialog's record and its result show that instead.
    desk().QueueDialogHandler("AboutBox", [](plat::VirtualDialog& d) { d.PressOk(); });
    DoMainCommand(kCmdAbout);
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    EXPECT_EQ(desk().Dialogs()[0].result, 1);
}

}  // namespace
