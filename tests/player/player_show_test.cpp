/*
 * Runs whole slide shows on a virtual desktop with its own clock and checks what reaches the
 * screen and when. A test puts pictures, a prefs file or an embedded store in place, calls Start,
 * then advances the clock; the image window's 200 ms timer drives the player, and pixels, draw
 * logs and the quit time are read back. Files must be in place before Start, which reads them.
 * Moves made on the slide timer reach the screen at the next tick, so most expected times are
 * multiples of 200 ms.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/temp_spec.h"
#include "player/player.h"
#include "support/bmp_builder.h"
#include "support/player_show.h"
#include "support/program_folder.h"
#include "support/test_system.h"

namespace {

using testing_support::NearColour;
using testing_support::ShowHarness;
using testing_support::SolidBmp;
using testing_support::SolidJpeg;

// One colour for each picture number, far enough apart for NearColour to tell them from one
// another and from the black background. AddPictures indexes this array, so a test can ask for at
// most six pictures.
constexpr uint32_t kColours[] = {0xD02020, 0x20B020, 0x2040D0, 0xC0C020, 0xC020C0, 0x20C0C0};

// The fixture for the shows below. GoogleTest builds a new object for each test, so each begins
// with its own harness, desktop and folder. Pictures are told apart by the colour at the centre of
// the screen, so no test here needs to compare whole images.
class PlayerShowTest : public ::testing::Test {
protected:
    // Pictures 0.jpg, 1.jpg, ... in distinct colours, 64 x 48 (centred at
    // 480, 360).
    void AddPictures(int count) {
        // ASSERT_TRUE returns from this helper alone, which is why the helper must return void;
        // the calling test then goes on with the pictures added so far.
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(show_->AddFile(std::to_string(i) + ".jpg", SolidJpeg(64, 48, kColours[i])));
        }
    }
    // The flag is cleared after Start because Start fills prefs itself, with fadeOn 1 by default.
    // That is early enough: the first picture is painted without a reveal, so the first fade could
    // come at 5 s.
    void StartWithoutFade() {
        ASSERT_EQ(show_->Start(), resOK);
        show_->player().prefs.fadeOn = 0;
    }
    // Usable after a Start that made a slide timer; after a cancelled Start the pointer is null.
    CSlideTimer& timer() { return *show_->player().slideTimer; }
    // Which picture the window shows (-1: none of them).
    int OnScreen() {
        // The middle of the 1024 x 768 screen. A 64 x 48 picture centred there covers x 480 to 543
        // and y 360 to 407, so this point lies inside it. The match is approximate because JPEG
        // does not keep colours exactly.
        const uint32_t pixel = show_->ScreenPixel(512, 384);
        for (int i = 0; i < 6; ++i) {
            if (NearColour(pixel, kColours[i])) return i;
        }
        return -1;
    }
    // Runs the show in 100 ms steps up to `limitMs`; notes when the shown
    // picture changes, and when the show asked to end (0 if it did not).
    struct Run {
        std::vector<std::pair<uint64_t, int>> changes;  // (ms, picture)
        uint64_t quitMs = 0;
    };
    // limitMs is a reading of the desktop's clock, not a duration: a show already at 4900 would
    // run just 1100 ms for a limit of 6000. A change is stamped with the clock at the end of the
    // step that brought it, so with a reveal the time is that of the reveal's end.
    Run RunFor(uint64_t limitMs) {
        Run run;
        show_->desk().Advance(0);  // the pending first paint
        // Taken after the pending paint, so the first picture is the starting point and not a
        // change. If nothing could be painted this is -1, and the first good picture counts as a
        // change.
        int last = OnScreen();
        while (show_->desk().NowMs() < limitMs) {
            const bool going = show_->desk().Advance(100);
            // The screen is read before the quit is acted on, so a change in the very last step is
            // still recorded.
            const int now = OnScreen();
            if (now != last) {
                run.changes.emplace_back(show_->desk().NowMs(), now);
                last = now;
            }
            if (!going) {
                // The clock stops at the quit instead of finishing the step: a run whose steps
                // start at 1 ms still reports 15000, not 15001.
                run.quitMs = show_->desk().NowMs();
                break;
            }
        }
        return run;
    }
    std::vector<int> Pictures(const Run& run) {
        std::vector<int> pictures;
        for (const auto& change : run.changes) pictures.push_back(change.second);
        return pictures;
    }

    // A fresh desktop, folder and player (for table rows).
    void Reset() {
        // The old harness must go first. Assigning the new one directly would construct it while
        // the old one was still alive, and the harness has static state that both would share.
        show_.reset();
        show_ = std::make_unique<ShowHarness>();
    }

    std::unique_ptr<ShowHarness> show_ = std::make_unique<ShowHarness>();
};

TEST_F(PlayerShowTest, StartsWithTheFirstPictureAndItsWindowAndTimer) {
    AddPictures(3);
    ASSERT_EQ(show_->Start(), resOK);
    CPlayer& player = show_->player();
    ASSERT_NE(player.imageWindow, nullptr);
    EXPECT_EQ(show_->desk().ClassName(player.imageWindow), "ImageClass");
    EXPECT_EQ(show_->desk().Parent(player.imageWindow), show_->mainWindow());
    EXPECT_TRUE(show_->desk().IsVisible(player.imageWindow));
    // The window carries a pointer to its player, so the player must outlive the window.
    EXPECT_EQ(plat::GetUserData(player.imageWindow), &player);
    EXPECT_EQ(show_->desk().FocusWindow(), player.imageWindow);
    EXPECT_EQ(show_->desk().TimerPeriod(player.imageWindow, 0), 200u);
    EXPECT_EQ(plat::GetWindowRect(player.imageWindow), (plat::WinRect{0, 0, 1024, 768}));
    EXPECT_EQ(player.screenWidth, 1024);
    EXPECT_EQ(player.screenHeight, 768);
    EXPECT_EQ(timer().imageCount, 3);
    EXPECT_EQ(timer().showEnabled, 1);
    EXPECT_EQ(player.imageList->Count(), 3u);
    EXPECT_EQ(player.Start(show_->mainWindow()), resBadState);  // once only
    // The first picture is painted whole, without a reveal.
    show_->desk().Advance(1);
    // At 1 ms the first timer tick, at 200 ms, has not come, so this picture comes from the first
    // paint alone.
    EXPECT_EQ(OnScreen(), 0);
    EXPECT_EQ(show_->ScreenPixel(0, 0), 0u);
}

TEST_F(PlayerShowTest, ThreePicturesAtFiveSecondsEndWhenTheFirstWouldComeBack) {
    AddPictures(3);
    StartWithoutFade();
    const Run run = RunFor(30000);
    // ASSERT, since the next two lines index the changes. The return to picture 0 at 15 s is not
    // among them: the wrap adds a pass and ends the show before anything is drawn.
    ASSERT_EQ(Pictures(run), (std::vector<int>{1, 2}));
    EXPECT_EQ(run.changes[0].first, 5000u);
    EXPECT_EQ(run.changes[1].first, 10000u);
    EXPECT_EQ(run.quitMs, 15000u);
    EXPECT_EQ(show_->desk().QuitCode(), 0);
    EXPECT_EQ(timer().passCount, 1);
    EXPECT_EQ(OnScreen(), 2);  // the last picture stays until the program ends
}

TEST_F(PlayerShowTest, OnePictureNeverEndsByItself) {
    AddPictures(1);
    StartWithoutFade();
    const Run run = RunFor(60000);
    EXPECT_EQ(run.quitMs, 0u);
    EXPECT_TRUE(run.changes.empty());
    // With one picture each advance wraps onto itself and counts a pass, about every 5 s, so 60 s
    // gives 11 or 12 depending on whether the last tick is included. The passes mount up without
    // ending the show.
    EXPECT_GE(timer().passCount, 11);
}

// Moves made between ticks (as keys and clicks make them) and what follows.
TEST_F(PlayerShowTest, ManualMovesReachTheScreenAtTheNextTick) {
    // Moves fall at times such as 10050, between two ticks, so the tick that acts on them is
    // certain. Going back after 1050 ms is seen at 1200, the new picture gets its full five
    // seconds, and the wrap at 6200 ends the show. A manual advance at 2050 leaves the stopwatch
    // alone, so the next picture still comes at 5000.
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, char>> moves;  // (ms, 'A'dvance / 'B'ack / 'F'irst / 'P'ause / 'R'esume)
        std::vector<int> pictures;
        uint64_t quitMs;
    } cases[] = {
        {"Down on the last picture ends at the next tick", {{10050, 'A'}}, {1, 2}, 10200},
        {"Up on the first goes to the last without a pass", {{1050, 'B'}}, {2}, 6200},
        {"Up between a wrap and the next tick goes on at the last",
         {{10050, 'A'}, {10100, 'B'}},
         {1, 2},
         15200},
        {"a manual advance keeps the running stopwatch", {{2050, 'A'}}, {1, 2}, 10000},
        {"First Image before any pass shows the first again", {{7050, 'F'}}, {1, 0, 1, 2}, 22200},
        {"First Image after a pass ends the show",
         {{10050, 'A'}, {10100, 'B'}, {12050, 'F'}},
         {1, 2},
         12200},
        {"paused thirty seconds, then the next tick advances",
         {{1050, 'P'}, {31050, 'R'}},
         {1, 2},
         41200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        AddPictures(3);
        StartWithoutFade();
        for (const auto& move : c.moves) {
            // The kind is copied into the lambda because the action runs later, inside RunFor. The
            // actions touch the slide timer and draw nothing themselves.
            show_->desk().ScriptAction(move.first, [this, kind = move.second] {
                if (kind == 'A') timer().Advance();
                if (kind == 'B') timer().StepBack();
                if (kind == 'P') timer().paused = 1;
                if (kind == 'R') timer().paused = 0;
                if (kind == 'F') timer().GoFirst();
            });
        }
        const Run run = RunFor(60000);
        // A wrap undone before the next tick leaves picture 2 on screen, so it adds no change; it
        // shows in the quit time alone, 10200 + 5000 = 15200.
        EXPECT_EQ(Pictures(run), c.pictures);
        EXPECT_EQ(run.quitMs, c.quitMs);
    }
}

TEST_F(PlayerShowTest, TheRevealDrawsEveryRowTopDownAndHandlesNothingMeanwhile) {
    AddPictures(3);
    ASSERT_EQ(show_->Start(), resOK);
    // 2 s over 768 rows is 2604.17 microseconds, truncated to 2604. A whole reveal therefore takes
    // 768 x 2604 = 1999872 microseconds, slightly under the fade time.
    EXPECT_EQ(CPlayer::RowDelayMicros(show_->player().slideTimer->fadeSeconds, 768), 2604u);
    // Stops one step short of the tick at 5000 that starts the reveal, so the cleared log holds
    // the reveal's draws and not the first paint.
    show_->desk().Advance(4900);
    show_->desk().ClearLogs();
    show_->desk().ScriptKey(plat::vk::kSpace, 200);  // falls due at 5100, inside the reveal
    show_->desk().Advance(3000);

    std::vector<int32_t> rows;
    std::vector<uint64_t> times;
    for (const auto& draw : show_->desk().Draws()) {
        if (draw.window != show_->player().imageWindow) continue;
        EXPECT_EQ(draw.rows, 1);
        EXPECT_EQ(draw.columns, 1024);
        EXPECT_EQ(draw.x, 0);
        rows.push_back(draw.y);
        times.push_back(draw.micros);
    }
    // The exact count together with the order check below shows that each row is drawn once. It
    // must be an ASSERT, because times[0] is read afterwards.
    ASSERT_EQ(rows.size(), 768u);
    for (int32_t i = 0; i < 768; ++i) {
        ASSERT_EQ(rows[i], i);
    }
    EXPECT_EQ(OnScreen(), 1);
    EXPECT_EQ(show_->player().screenImage->Bounds(), show_->player().screenImage->Extent());

    // Row i goes up (i + 1) row delays after the reveal's start, whatever the
    // draws cost: no row drifts by more than one poll of the clock (100 us).
    const uint64_t start = times[0] - 2604u;
    // Each row is measured from the common start, not from the row before, so small delays that
    // add up would fail here even if every single gap looked right.
    for (size_t i = 0; i < times.size(); ++i) {
        ASSERT_GE(times[i], start + (i + 1) * 2604u) << "row " << i;
        ASSERT_LE(times[i], start + (i + 1) * 2604u + 200u) << "row " << i;
    }
    // The key waited for the whole reveal, which lasted the fade.
    const auto& keys = ShowHarness::HandledKeys();
    ASSERT_EQ(keys.size(), 1u);
    // The reveal starts at 5 s and ends at about 6999872 microseconds. The key was due at 5.1 s,
    // so handling it during the reveal would fall far below this bound.
    EXPECT_GE(keys[0].second, 5000000u + 768u * 2604u);
    EXPECT_LE(keys[0].second, 5000000u + 768u * 2604u + 1000u);
}

TEST_F(PlayerShowTest, TheRevealSleepsBetweenRowsInsteadOfPolling) {
    AddPictures(3);
    ASSERT_EQ(show_->Start(), resOK);
    show_->desk().Advance(4900);
    const uint64_t sleptBefore = show_->desk().SleptMicros();
    const uint64_t sleepsBefore = show_->desk().SleepCount();
    show_->desk().Advance(3000);
    // At least one sleep a row, and most of the 2 s asleep; each poll of the
    // clock costs 100 us here, so a busy wait would sleep not at all.
    EXPECT_GE(show_->desk().SleepCount() - sleepsBefore, 768u);
    EXPECT_GE(show_->desk().SleptMicros() - sleptBefore, 1500000u);
    EXPECT_EQ(OnScreen(), 1);
}

TEST_F(PlayerShowTest, AHugeFadeStillEndsTheRevealWithinAHundredSeconds) {
    AddPictures(3);
    ASSERT_EQ(show_->Start(), resOK);
    // What a hand-edited prefs.dat gives once the Preferences dialog closes.
    timer().fadeSeconds = 1000.0f;
    // The long slide time keeps the automatic advance from coming due, so the draws counted below
    // belong to the one reveal that the scripted move starts.
    timer().secondsPerImage = 1000.0f;
    show_->desk().ScriptAction(1000, [this] { timer().Advance(); });
    show_->desk().ClearLogs();
    show_->desk().Advance(2000);
    std::vector<plat::VirtualDesktop::DrawRecord> draws;
    for (const auto& draw : show_->desk().Draws()) {
        if (draw.rows == 1) draws.push_back(draw);
    }
    ASSERT_EQ(draws.size(), 768u);
    EXPECT_EQ(OnScreen(), 1);
    // 768 rows of the 1 s cap would take 768 s.
    EXPECT_LE(show_->desk().NowMicros(), 1200000u + 100000000u + 1000u);
    // From first to last row there are 767 delays of 130208 microseconds, about 99.87 s, so the
    // fade is cut to the limit and not skipped.
    EXPECT_GE(draws.back().micros - draws.front().micros, 99000000u);
}

TEST_F(PlayerShowTest, TheRevealCountsIntoTheSlidesTime) {
    AddPictures(3);
    ASSERT_EQ(show_->Start(), resOK);
    const Run run = RunFor(30000);
    ASSERT_EQ(Pictures(run), (std::vector<int>{1, 2}));
    // Picture 1 starts at 5 s; its reveal of about 2 s is part of its
    // five seconds, so picture 2 starts just after 10 s, not after 12.3.
    EXPECT_GT(run.changes[0].first, 5000u);
    EXPECT_LT(run.changes[0].first, 7500u);
    EXPECT_GT(run.changes[1].first, 10000u);
    EXPECT_LT(run.changes[1].first, 12800u);
    EXPECT_GE(run.quitMs, 15000u);
    EXPECT_LT(run.quitMs, 15500u);
}

// Two limits apply: the fade counts for at most 100 s, and one row waits at most
// kMaxRowDelayMicros. So 2 s over one row gives 1000000 instead of 2000000, and 1000 s over 768
// rows gives the same 130208 as 100 s. Zero, negative and NaN fades, and zero rows, give no delay.
TEST(RowDelayTest, IsTheFadeOverTheRowsTruncated) {
    struct Case {
        float seconds;
        int32_t rows;
        uint32_t micros;
    } cases[] = {
        {2.0f, 768, 2604},       {0.5f, 768, 651},       {2.0f, 1, 1000000},
        {0.0f, 768, 0},          {-1.0f, 768, 0},        {NAN, 768, 0},
        {1e9f, 768, 130208},     {100.0f, 768, 130208},  {1000.0f, 768, 130208},
        {150.0f, 1, kMaxRowDelayMicros}, {2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPlayer::RowDelayMicros(c.seconds, c.rows), c.micros) << c.seconds << "/" << c.rows;
    }
}

TEST_F(PlayerShowTest, NoPrefsFileOrOneNotRememberedGivesTheDefaults) {
    for (bool writeUnremembered : {false, true}) {
        SCOPED_TRACE(writeUnremembered ? "file not remembered" : "no file");
        Reset();
        AddPictures(2);
        if (writeUnremembered) {
            // Times and fade flag all differ from the defaults, so any value taken from a file not
            // marked as remembered would show up below.
            ASSERT_TRUE(show_->WritePrefs(10.0f, 0.5f, false, false));
        }
        ASSERT_EQ(show_->Start(), resOK);
        const CPrefs& prefs = show_->player().prefs;
        EXPECT_FLOAT_EQ(prefs.secondsPerImage, 5.0f);
        EXPECT_FLOAT_EQ(prefs.fadeSeconds, 2.0f);
        EXPECT_EQ(prefs.fadeOn, 1);
        EXPECT_EQ(prefs.upScaleSmall, 0);
        EXPECT_EQ(prefs.downScaleLarge, 1);
        EXPECT_EQ(prefs.showFileNames, 0);
        EXPECT_EQ(prefs.moviesDoubleSized, 0);
        EXPECT_EQ(prefs.rememberSettings, 0);
        EXPECT_FLOAT_EQ(timer().secondsPerImage, 5.0f);
        EXPECT_FLOAT_EQ(timer().fadeSeconds, 2.0f);
    }
}

TEST_F(PlayerShowTest, ARememberedFileReplacesTheSettingsButNotTheTimersTimes) {
    AddPictures(3);
    ASSERT_TRUE(show_->WritePrefs(10.0f, 0.5f, true, false));
    ASSERT_EQ(show_->Start(), resOK);
    const CPrefs& prefs = show_->player().prefs;
    EXPECT_FLOAT_EQ(prefs.secondsPerImage, 10.0f);
    EXPECT_FLOAT_EQ(prefs.fadeSeconds, 0.5f);
    EXPECT_EQ(prefs.rememberSettings, 1);
    EXPECT_EQ(prefs.fadeOn, 0);
    EXPECT_FLOAT_EQ(timer().secondsPerImage, 5.0f);
    EXPECT_FLOAT_EQ(timer().fadeSeconds, 2.0f);
    // The remembered flags act at once: no reveal, the show keeps 5 s.
    show_->desk().ClearLogs();
    // The change at exactly 5000 shows both things at once: a 10 s slide time would give no change
    // within 6 s, and a reveal would move the stamp to about 7000.
    const Run run = RunFor(6000);
    ASSERT_EQ(Pictures(run), (std::vector<int>{1}));
    EXPECT_EQ(run.changes[0].first, 5000u);
    // A reveal would leave 768 single-row draws in the log.
    EXPECT_TRUE(show_->desk().Draws().size() < 10u);
}

TEST_F(PlayerShowTest, NothingToShowReturns24WithoutAWindow) {
    struct Case {
        const char* name;
        bool holdEscape;
    } cases[] = {{"an empty folder", false}, {"Esc held over a full folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The folder holds a file that is not a picture, so this case also shows that such files
        // are not listed.
        ASSERT_TRUE(show_->AddFile("notes.txt", {'x'}));
        if (c.holdEscape) {
            AddPictures(2);
            show_->desk().HoldKey(plat::vk::kEscape);
        }
        EXPECT_EQ(show_->Start(), resCancelled);
        EXPECT_EQ(show_->player().imageWindow, nullptr);
        EXPECT_EQ(show_->player().slideTimer, nullptr);
        EXPECT_EQ(show_->desk().FindWindowByClass("ImageClass"), nullptr);
        // With no slide timer and no window, Tick and Play must both return quietly, and the show
        // must not ask to quit; Advance returning true shows the latter.
        show_->player().Tick();
        show_->player().Play();
        EXPECT_TRUE(show_->desk().Advance(1000));
    }
}

TEST_F(PlayerShowTest, AnImageWindowThatCannotBeMadeIsReportedAndStartSucceeds) {
    AddPictures(2);
    ShowHarness::RefuseImageWindow() = true;
    EXPECT_EQ(show_->Start(), resOK);
    // The switch is static and would outlast this test, so it is put back before the first ASSERT
    // that could leave the test early.
    ShowHarness::RefuseImageWindow() = false;
    EXPECT_EQ(show_->player().imageWindow, nullptr);
    ASSERT_EQ(show_->desk().MessageBoxes().size(), 1u);
    EXPECT_EQ(show_->desk().MessageBoxes()[0].text, "Failed in Creating Child Window");
    EXPECT_EQ(show_->desk().MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(show_->desk().MessageBoxes()[0].owner, show_->mainWindow());
    // Ticks without a window do no harm.
    show_->player().slideTimer->Advance();
    show_->player().Tick();
    show_->player().slideTimer->Advance();
    show_->player().Tick();
}

TEST_F(PlayerShowTest, AFirstPictureThatCannotBeShownReturns9AndTheShowGoesOn) {
    ASSERT_TRUE(show_->AddFile("0.bmp", {'B', 'M', 0, 0}));
    ASSERT_TRUE(show_->AddFile("1.jpg", SolidJpeg(64, 48, kColours[1])));
    // The result tells of the first picture only: window and timer exist all the same, and the
    // show moves on to picture 1 after its normal five seconds.
    EXPECT_EQ(show_->Start(), resNoMemory);
    ASSERT_NE(show_->player().imageWindow, nullptr);
    show_->player().prefs.fadeOn = 0;
    show_->desk().Advance(1);
    EXPECT_EQ(show_->ScreenPixel(512, 384), 0u);  // black, not stale memory
    const Run run = RunFor(6000);
    EXPECT_EQ(Pictures(run), (std::vector<int>{1}));
}

TEST_F(PlayerShowTest, EmbeddedPicturesPlayFromTheHighestIdDown) {
    const std::string store = show_->folder().PathOf("show.zip");
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(
        store, {{0, SolidJpeg(64, 48, kColours[0])}, {1, SolidJpeg(64, 48, kColours[1])},
                {2, SolidJpeg(64, 48, kColours[2])}}));
    show_->desk().SetEmbeddedStorePath(store);
    AddPictures(1);  // the folder is not looked at
    StartWithoutFade();
    EXPECT_EQ(show_->player().imageList->Count(), 3u);
    for (uint32_t i = 0; i < show_->player().imageList->Count(); ++i) {
        const std::string located = testing_support::LocatedPath(show_->player().imageList->At(i).path);
        // rfind with position 0 is a prefix test: each extracted picture must lie under the test's
        // own tmp folder.
        EXPECT_EQ(located.rfind(show_->folder().PathOf("tmp/"), 0), 0u) << located;
    }
    show_->desk().Advance(1);
    EXPECT_EQ(OnScreen(), 2);
    const Run run = RunFor(30000);
    EXPECT_EQ(Pictures(run), (std::vector<int>{1, 0}));
    EXPECT_EQ(run.quitMs, 15000u);
}

// Every picture under `folder`, with "/" between names.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code forms do not throw, so a folder that does not exist gives an empty list. Run
    // locks are left out because they are not pictures.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && !testing_support::IsRunLock(it->path().filename().string())) {
            files.push_back(it->path().generic_string());
        }
    }
    return files;
}

TEST_F(PlayerShowTest, EmbeddedPicturesGoWithThePlayerAndThoseOfEndedShowsAtStart) {
    char name[kFileSpPathCapacity];
    ASSERT_EQ(PrivateTempFolderName(name, sizeof(name)), resOK);
    const std::string privateFolder = name;
    // An ASSERT, so the test stops before it creates anything if the private folder is not inside
    // its own tmp folder.
    ASSERT_EQ(privateFolder.rfind(show_->folder().PathOf("tmp/"), 0), 0u);
    // A show that was killed left its folder behind, with its lock.
    ASSERT_TRUE(testing_support::MakeFolder(privateFolder));
    ASSERT_TRUE(testing_support::MakeFolder(privateFolder + "/run-killed"));
    ASSERT_TRUE(testing_support::WriteWholeFile(privateFolder + "/run-killed/axiFFFF.TMP.jpg", "x", 1));
    // Just a file here, held by no running show, which is what marks the folder as left behind.
    ASSERT_TRUE(testing_support::WriteWholeFile(privateFolder + "/run-killed/lock", "", 0));
    const std::string store = show_->folder().PathOf("show.zip");
    ASSERT_TRUE(testing_support::WriteEmbeddedStore(
        store, {{0, SolidJpeg(64, 48, kColours[0])}, {1, SolidJpeg(64, 48, kColours[1])}}));
    show_->desk().SetEmbeddedStorePath(store);
    StartWithoutFade();

    std::vector<std::string> listed;
    for (uint32_t i = 0; i < show_->player().imageList->Count(); ++i) {
        listed.push_back(testing_support::LocatedPath(show_->player().imageList->At(i).path));
    }
    std::vector<std::string> onDisk = FilesUnder(privateFolder);
    std::sort(onDisk.begin(), onDisk.end());
    // Directory order is unspecified, so the files on disk are sorted, while the list keeps its
    // show order; the two match only if the extracted names sort in that order. Equality also
    // means the killed show's picture is gone.
    EXPECT_EQ(onDisk, listed);
    ASSERT_EQ(listed.size(), 2u);

    show_->EndPlayer();
    EXPECT_TRUE(FilesUnder(privateFolder).empty());
    std::error_code error;
    // is_empty returns false on an error, so this also requires the private folder itself to
    // remain.
    EXPECT_TRUE(std::filesystem::is_empty(privateFolder, error));  // no folder left inside either
}

TEST_F(PlayerShowTest, AStartClearsWhatSavesCutOffLeftBesideThePrefsFile) {
    AddPictures(1);
    const std::string cutOff = show_->folder().PathOf("prefs.dat.new-Old123");
    const std::string inProgress = show_->folder().PathOf("prefs.dat.new-Ab3xY9");
    ASSERT_TRUE(testing_support::WriteWholeFile(cutOff, "cut off", 7));
    ASSERT_TRUE(testing_support::WriteWholeFile(inProgress, "partial", 7));
    std::error_code error;
    // Age is what separates the two files: this one is made an hour old, the other stays fresh, as
    // a save still being written by another program would be.
    std::filesystem::last_write_time(
        cutOff, std::filesystem::last_write_time(cutOff, error) - std::chrono::hours(1), error);
    ASSERT_FALSE(error);
    StartWithoutFade();
    EXPECT_FALSE(testing_support::EntryExists(cutOff));
    EXPECT_TRUE(testing_support::EntryExists(inProgress));
}

TEST_F(PlayerShowTest, APlayerOfAFolderDeletesNoPictures) {
    AddPictures(2);
    StartWithoutFade();
    show_->EndPlayer();
    // FilesUnder also looks into subfolders, so the count covers the whole test folder and would
    // reveal extra files as well as missing ones.
    EXPECT_EQ(FilesUnder(show_->folder().folder()).size(), 2u);
}

TEST_F(PlayerShowTest, DamagedPicturesNeverStopTheShow) {
    // Cut in the middle of its scan: the top rows arrive.
    std::vector<uint8_t> cut = SolidJpeg(320, 240, kColours[3]);
    size_t scan = 0;
    for (size_t i = 0; i + 1 < cut.size(); ++i) {
        // FF DA is the JPEG marker that starts a scan. Everything before it is kept, so the
        // headers stay valid and half of what follows is lost.
        if (cut[i] == 0xFF && cut[i + 1] == 0xDA) scan = i;
    }
    ASSERT_GT(scan, 0u);
    cut.resize(scan + (cut.size() - scan) / 2);
    std::vector<uint8_t> hugeBmp = SolidBmp(4, 4, 0);
    // Offsets 18 and 22 of a BMP file hold width and height. The header now claims 3.6 billion
    // pixels while the data is still that of a 4 x 4 picture.
    testing_support::PutLe32(hugeBmp, 18, 60000);
    testing_support::PutLe32(hugeBmp, 22, 60000);
    ASSERT_TRUE(show_->AddFile("0.jpg", SolidJpeg(64, 48, kColours[0])));
    ASSERT_TRUE(show_->AddFile("1.jpg", cut));
    ASSERT_TRUE(show_->AddFile("2.bmp", std::vector<uint8_t>(500, 0xA5)));
    ASSERT_TRUE(show_->AddFile("3.jpg", {}));
    ASSERT_TRUE(show_->AddFile("4.bmp", hugeBmp));
    ASSERT_TRUE(show_->AddFile("5.jpg", SolidJpeg(64, 48, kColours[5])));
    StartWithoutFade();
    // The cut picture lands at (352, 264); its top row is checked.
    struct Step {
        uint32_t untilMs;
        int32_t x, y;
        uint32_t colour;
    } steps[] = {
        {4900, 512, 384, kColours[0]},  {5100, 512, 265, kColours[3]},
        {9900, 512, 265, kColours[3]},  {14900, 512, 265, kColours[3]},
        {19900, 512, 265, kColours[3]}, {24900, 512, 265, kColours[3]},
        {25100, 512, 384, kColours[5]}, {29900, 512, 384, kColours[5]},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.untilMs);
        // Advance takes a duration, so the time already passed is subtracted. The steps must be in
        // rising order, as the subtraction is unsigned and would wrap.
        ASSERT_TRUE(show_->desk().Advance(step.untilMs - static_cast<uint32_t>(show_->desk().NowMs())));
        EXPECT_TRUE(NearColour(show_->ScreenPixel(step.x, step.y), step.colour))
            << std::hex << show_->ScreenPixel(step.x, step.y);
    }
    EXPECT_FALSE(show_->desk().Advance(200));
    EXPECT_EQ(show_->desk().NowMs(), 30000u);
    EXPECT_TRUE(show_->desk().MessageBoxes().empty());
}

TEST_F(PlayerShowTest, HideMenuBarMovesTheMainWindowBackUpOnlyWhenItIsDown) {
    AddPictures(2);
    ASSERT_EQ(show_->Start(), resOK);
    const plat::Window main = show_->mainWindow();
    EXPECT_EQ(plat::GetWindowRect(main).top, -44);
    show_->desk().ClearLogs();
    show_->player().HideMenuBar();
    EXPECT_EQ(plat::GetWindowRect(main).top, -44);
    EXPECT_TRUE(show_->desk().Invalidations().empty());

    // Width and height, not corners: the window keeps its 1032 x 812 size and moves down by the
    // 40-pixel reveal, from -44 to -4, which is exactly where the menu bar counts as shown.
    plat::MoveWindow(main, -4, -4, 1032, 812, false);
    show_->desk().ClearLogs();
    show_->player().HideMenuBar();
    EXPECT_EQ(plat::GetWindowRect(main), (plat::WinRect{-4, -44, 1028, 768}));
    EXPECT_EQ(plat::GetWindowRect(show_->player().imageWindow), (plat::WinRect{0, 0, 1024, 768}));
    // As high as the 40 pixels the window had moved, and far wider than the 1024-pixel screen.
    // Both the desktop and the main window must be told to erase it.
    const plat::WinRect band{0, 0, 20000, 40};
    bool desktopBand = false, mainBand = false;
    for (const auto& record : show_->desk().Invalidations()) {
        if (record.window == plat::DesktopWindow() && record.rect == band && record.erase) desktopBand = true;
        if (record.window == main && record.rect == band && record.erase) mainBand = true;
    }
    EXPECT_TRUE(desktopBand);
    EXPECT_TRUE(mainBand);
}

TEST_F(PlayerShowTest, PlayAlwaysAdvancesOnePicture) {
    AddPictures(3);
    StartWithoutFade();
    // Play has to turn showing back on as well as advance. It changes the index at once, while the
    // picture appears at the next tick, hence the 200 ms before the screen is read.
    timer().showEnabled = 0;
    show_->player().Play();
    EXPECT_EQ(timer().showEnabled, 1);
    EXPECT_EQ(timer().currentIndex, 1);
    show_->desk().Advance(200);
    EXPECT_EQ(OnScreen(), 1);
    show_->player().Play();
    EXPECT_EQ(timer().currentIndex, 2);
}

TEST_F(PlayerShowTest, WithShowingOffMovesAreNotDrawn) {
    AddPictures(3);
    StartWithoutFade();
    timer().showEnabled = 0;
    timer().Advance();
    show_->desk().Advance(400);
    // The tick still takes note of the new index although it draws nothing, so shownIndex tells
    // what was last handled, not what is visible.
    EXPECT_EQ(timer().shownIndex, 1);
    EXPECT_EQ(OnScreen(), 0);
}

}  // namespace
