// Keys, clicks and the pop-up menu of the image and main windows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/image_window.h"
#include "app/popup_menu.h"
#include "app/shell_fixture.h"
#include "player/player.h"
#include "player/slide_timer.h"

namespace {

// A started show of three pictures, without its message loop; the tests
// send messages to the windows' procedures directly.
class InputTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AddThreePictures();
        // Startup runs but the message loop does not, so pending paints and timers wait until a
        // test calls Advance or sends the message itself.
        ASSERT_TRUE(StartWithoutLoop());
        ASSERT_NE(ImageWindow(), nullptr);
        ASSERT_NE(gPlayer->slideTimer, nullptr);
        // The first picture's paint.
        desk().Advance(10);
    }
    // Goes straight to the window's procedure and returns when the key has been handled, so a test
    // can check the timer on the next line.
    void Key(int key) { Send(ImageWindow(), plat::MsgType::KeyDown, static_cast<uint32_t>(key)); }
};

// The slide timer fields a key may change.
struct TimerState {
    float seconds;
    int32_t current;
    uint8_t paused;
    uint8_t showEnabled;
    int32_t passCount;
    bool quit;
};

TimerState Capture(const CSlideTimer& timer, const plat::VirtualDesktop& desk) {
    return {timer.secondsPerImage, timer.currentIndex, timer.paused, timer.showEnabled,
            timer.passCount, desk.QuitPending()};
}

// keys and after run in parallel: after[i] is called once keys[i] has been sent, so a row needs at
// least as many entries in after as in keys.
struct KeyCase {
    const char* name;
    std::function<void(CSlideTimer&)> before;  // may be null
    std::vector<int> keys;
    // Expected after each key.
    std::vector<std::function<void(TimerState&)>> after;
};

// Every row starts from the same reset state, and its setters edit a copy of that state in step
// with the keys. The copy is carried from key to key, so a setter names just what its own key
// changes.
TEST_F(InputTest, KeyTable) {
    const auto seconds = [](float s) { return [s](TimerState& t) { t.seconds = s; }; };
    const auto index = [](int32_t i) { return [i](TimerState& t) { t.current = i; }; };
    const auto paused = [](uint8_t p) { return [p](TimerState& t) { t.paused = p; }; };
    const auto quits = [](TimerState& t) {
        t.showEnabled = 0;
        t.quit = true;
    };
    const auto unchanged = [](TimerState&) {};
    // Right arrow takes 2 seconds off and stops at zero: 5, 3, 1, 0, 0. From image 0 the up key
    // goes to image 2 and leaves passCount alone, while down from image 2 returns to 0 and counts
    // a pass. The code 0x100 + 40 is 296, whose low byte is 40, so it acts as the down key.
    const KeyCase cases[] = {
        {"digits 0 then 5", nullptr, {'0', '5'}, {seconds(0), seconds(5)}},
        {"digit 9", nullptr, {'9'}, {seconds(9)}},
        {"right arrow from 5", nullptr, {39, 39, 39, 39},
         {seconds(3), seconds(1), seconds(0), seconds(0)}},
        {"left arrow adds 2", nullptr, {37, 37}, {seconds(7), seconds(9)}},
        {"space twice resumes", nullptr, {32, 32}, {paused(1), paused(0)}},
        {"home goes to image 0", [](CSlideTimer& t) { t.currentIndex = 2; }, {36}, {index(0)}},
        {"up from image 0 wraps to the last without a pass", nullptr, {38}, {index(2)}},
        {"down moves on", nullptr, {40, 40}, {index(1), index(2)}},
        {"down on the last wraps and counts a pass",
         [](CSlideTimer& t) { t.currentIndex = 2; },
         {40},
         {[](TimerState& t) {
             t.current = 0;
             t.passCount = 1;
         }}},
        {"esc quits", nullptr, {27}, {quits}},
        {"f2 quits", nullptr, {113}, {quits}},
        // Keypad digits (VK_NUMPAD0..9), letters and F1 do nothing.
        {"keypad digits", nullptr, {96, 101, 105}, {unchanged, unchanged, unchanged}},
        {"other keys", nullptr, {'A', 112, 13}, {unchanged, unchanged, unchanged}},
        // Only the low byte of the code counts.
        {"high bits ignored", nullptr, {0x100 + 40}, {index(1)}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSlideTimer& timer = Timer();
        // One show serves all the rows, so the fields that earlier keys changed are put back by
        // hand.
        timer.secondsPerImage = 5.0f;
        timer.currentIndex = 0;
        timer.paused = 0;
        timer.showEnabled = 1;
        timer.passCount = 0;
        if (c.before) {
            c.before(timer);
        }
        // Captured after the row's preparation has run, so that its changes belong to the starting
        // state and are not taken for an effect of the key.
        TimerState expected = Capture(timer, desk());
        ASSERT_FALSE(expected.quit);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            Key(c.keys[i]);
            c.after[i](expected);
            const TimerState got = Capture(timer, desk());
            EXPECT_FLOAT_EQ(got.seconds, expected.seconds) << "key " << i;
            EXPECT_EQ(got.current, expected.current) << "key " << i;
            EXPECT_EQ(got.paused, expected.paused) << "key " << i;
            EXPECT_EQ(got.showEnabled, expected.showEnabled) << "key " << i;
            EXPECT_EQ(got.passCount, expected.passCount) << "key " << i;
            EXPECT_EQ(got.quit, expected.quit) << "key " << i;
        }
        if (desk().QuitPending()) {
            EXPECT_EQ(desk().QuitCode(), 0);
            // Take the request so that the next case starts clean.
            plat::Message message;
            // code starts at -1 so that the 0 checked below must have come from GetMessage, which
            // returns false for a quit request.
            int code = -1;
            EXPECT_FALSE(plat::GetMessage(message, &code));
            EXPECT_EQ(code, 0);
        }
        EXPECT_TRUE(desk().Dialogs().empty());
    }
}

TEST_F(InputTest, TabAndQuestionKeyOpenTheirDialogsAndGiveTheKeysBack) {
    struct Case {
        int key;
        const char* dialog;
    };
    const Case cases[] = {{9, "Prefs"}, {191, "Help"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        desk().ClearLogs();
        plat::Window focusInDialog = nullptr;
        // Queued before the key because the dialog opens, runs this handler and closes within the
        // Key call. The focus is read inside it to show that the dialog had taken the keys from
        // the image window.
        desk().QueueDialogHandler(c.dialog, [&](plat::VirtualDialog& d) {
            focusInDialog = desk().FocusWindow();
            d.PressOk();
        });
        Key(c.key);
        ASSERT_EQ(desk().Dialogs().size(), 1u);
        EXPECT_EQ(desk().Dialogs()[0].name, c.dialog);
        EXPECT_TRUE(desk().Dialogs()[0].handled);
        EXPECT_EQ(desk().Dialogs()[0].owner, gMainWindow);
        EXPECT_NE(focusInDialog, nullptr);
        EXPECT_NE(focusInDialog, ImageWindow());
        EXPECT_EQ(desk().FocusWindow(), ImageWindow());
        // A dialog closed with OK leaves the show running.
        EXPECT_FALSE(desk().QuitPending());
        EXPECT_EQ(Timer().showEnabled, 1);
    }
}

TEST_F(InputTest, ClosingPrefsGivesTheTimerTheRecordsTimes) {
    // The record is changed directly and the dialog is then cancelled, yet the timer still takes
    // both values: the copy from prefs to the timer does not depend on OK.
    gPlayer->prefs.secondsPerImage = 8.0f;
    gPlayer->prefs.fadeSeconds = 0.5f;
    Key(9);  // no handler: the desktop cancels it
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    EXPECT_EQ(desk().Dialogs()[0].name, "Prefs");
    EXPECT_EQ(desk().Dialogs()[0].result, 2);  // Cancel
    EXPECT_FLOAT_EQ(Timer().secondsPerImage, 8.0f);
    EXPECT_FLOAT_EQ(Timer().fadeSeconds, 0.5f);
    EXPECT_FALSE(desk().QuitPending());
}

TEST_F(InputTest, LeftClickAdvances) {
    Send(ImageWindow(), plat::MsgType::LButtonDown, 0, {10, 10});
    EXPECT_EQ(Timer().currentIndex, 1);
    EXPECT_EQ(Timer().shownIndex, 0);  // shown at the next tick
}

TEST_F(InputTest, WithoutAPlayerOrASlideTimerInputDoesNothing) {
    // A window of the image class with no player in its user data.
    plat::WindowSpec spec;
    spec.className = "ImageClass";
    spec.parent = gMainWindow;
    spec.child = true;
    spec.width = 100;
    spec.height = 100;
    plat::Window bare = plat::CreateWindow(spec);
    ASSERT_NE(bare, nullptr);
    for (plat::MsgType type : {plat::MsgType::KeyDown, plat::MsgType::LButtonDown,
                               plat::MsgType::RButtonDown, plat::MsgType::Timer}) {
        // For KeyDown, 27 is Escape, which would quit if a player were attached.
        EXPECT_EQ(Send(bare, type, 27), 0);
    }
    Send(bare, plat::MsgType::Paint);
    EXPECT_FALSE(desk().QuitPending());
    EXPECT_TRUE(desk().Popups().empty());
    // Without a player the Timer message must not arm a timer, as it does in a real show.
    EXPECT_FALSE(desk().HasTimer(bare, 0));

    // A player without a slide timer ignores keys, clicks and pop-up items,
    // but for Stop Player, which stops it all the same.
    CSlideTimer* timer = gPlayer->slideTimer;
    gPlayer->slideTimer = nullptr;
    for (int key : {27, 9, 40, 191}) {
        OnKey(*gPlayer, key);
    }
    OnClick(*gPlayer);
    // Covers the items below Stop Player. The quit check follows before Stop Player is tried, so
    // that the later request is known to come from that item.
    for (uint32_t id = 1; id < kPopStopPlayer; ++id) {
        DoPopupCommand(id);
    }
    EXPECT_FALSE(desk().QuitPending());
    DoPopupCommand(kPopStopPlayer);
    gPlayer->slideTimer = timer;
    EXPECT_TRUE(desk().QuitPending());
    EXPECT_TRUE(desk().Dialogs().empty());
    EXPECT_EQ(Timer().currentIndex, 0);
}

TEST_F(InputTest, TimerReArmsAndTicks) {
    // currentIndex alone is changed, so image 0 is still on show until the message is handled. The
    // handler then arms the timer for 200 ms, catches shownIndex up and draws, all without
    // Advance.
    Timer().currentIndex = 1;
    Send(ImageWindow(), plat::MsgType::Timer, 0);
    EXPECT_EQ(desk().TimerPeriod(ImageWindow(), 0), 200u);
    EXPECT_EQ(Timer().shownIndex, 1);
    EXPECT_EQ(CentrePixel(), kColours[1]);
}

struct PopupCase {
    const char* name;
    std::vector<uint32_t> answers;
    std::function<void(CSlideTimer&)> before;
    std::function<void(const CSlideTimer&, const plat::VirtualDesktop&)> check;
    bool quits = false;  // only Stop Player ends the program
};

TEST_F(InputTest, PopupItems) {
    // The common start is image 0 and 5 seconds. Back therefore gives image 2 without a pass, Slow
    // Down gives 7, and three times Speed Up goes 5, 3, 1, 0. Pause sets the state rather than
    // toggling it, unlike the space key, so choosing it twice leaves the show paused.
    const PopupCase cases[] = {
        {"forward", {1}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop&) { EXPECT_EQ(t.currentIndex, 1); }},
        {"back", {2}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop&) {
             EXPECT_EQ(t.currentIndex, 2);
             EXPECT_EQ(t.passCount, 0);
         }},
        {"pause twice stays paused", {3, 3}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop&) { EXPECT_EQ(t.paused, 1); }},
        {"resume", {3, 4}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop&) { EXPECT_EQ(t.paused, 0); }},
        {"slow down", {5}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop&) {
             EXPECT_FLOAT_EQ(t.secondsPerImage, 7.0f);
         }},
        {"speed up stops at 0", {6, 6, 6}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop&) {
             EXPECT_FLOAT_EQ(t.secondsPerImage, 0.0f);
         }},
        {"first image", {7}, [](CSlideTimer& t) { t.currentIndex = 2; },
         [](const CSlideTimer& t, const plat::VirtualDesktop&) { EXPECT_EQ(t.currentIndex, 0); }},
        {"customize opens prefs", {8}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop& d) {
             ASSERT_EQ(d.Dialogs().size(), 1u);
             EXPECT_EQ(d.Dialogs()[0].name, "Prefs");
             EXPECT_EQ(t.showEnabled, 1);
         }},
        {"stop player ends even while paused", {9}, [](CSlideTimer& t) { t.paused = 1; },
         [](const CSlideTimer&, const plat::VirtualDesktop& d) { EXPECT_EQ(d.QuitCode(), 0); },
         true},
        {"dismissed does nothing", {0}, nullptr,
         [](const CSlideTimer& t, const plat::VirtualDesktop& d) {
             EXPECT_EQ(t.currentIndex, 0);
             EXPECT_EQ(t.paused, 0);
             EXPECT_FLOAT_EQ(t.secondsPerImage, 5.0f);
             EXPECT_TRUE(d.Dialogs().empty());
         }},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSlideTimer& timer = Timer();
        timer.secondsPerImage = 5.0f;
        timer.currentIndex = 0;
        timer.paused = 0;
        timer.passCount = 0;
        desk().ClearLogs();
        if (c.before) {
            c.before(timer);
        }
        for (uint32_t answer : c.answers) {
            // The answer is queued first because the menu opens and is answered inside the Send
            // call.
            desk().QueuePopupAnswer(answer);
            Send(ImageWindow(), plat::MsgType::RButtonDown, 0, {30, 40});
        }
        ASSERT_EQ(desk().Popups().size(), c.answers.size());
        // Runs before the quit request is taken, since the Stop Player row reads the quit code.
        c.check(timer, desk());
        EXPECT_EQ(desk().QuitPending(), c.quits);
        if (desk().QuitPending()) {
            // Take the request so that the next case starts clean.
            plat::Message message;
            int code = -1;
            EXPECT_FALSE(plat::GetMessage(message, &code));
        }
    }
}

TEST_F(InputTest, PopupHasTheNineItemsAtTheClickOnScreen) {
    const struct {
        plat::Window window;
        plat::WinPoint client;
    } sources[] = {{ImageWindow(), {30, 40}}, {gMainWindow, {5, 6}}};
    for (const auto& source : sources) {
        desk().ClearLogs();
        desk().QueuePopupAnswer(0);
        Send(source.window, plat::MsgType::RButtonDown, 0, source.client);
        ASSERT_EQ(desk().Popups().size(), 1u);
        const auto& popup = desk().Popups()[0];
        EXPECT_EQ(popup.menu, gPopupMenu);
        EXPECT_EQ(popup.owner, source.window);
        // Computed from the window instead of fixed, so the check holds wherever the window sits
        // on the screen.
        const plat::WinPoint screen = plat::ClientToScreen(source.window, source.client);
        EXPECT_EQ(popup.point.x, screen.x);
        EXPECT_EQ(popup.point.y, screen.y);
        const char* texts[] = {"Forward",   "Back",        "Pause",     "Resume",     "Slow Down",
                               "Speed Up",  "First Image", "Customize", "Stop Player"};
        ASSERT_EQ(popup.items.size(), 9u);
        for (uint32_t i = 0; i < 9; ++i) {
            // Ids start at 1 because 0 is the answer of a dismissed menu; the last text, index 8,
            // has id 9.
            EXPECT_EQ(popup.items[i].id, i + 1);
            EXPECT_EQ(popup.items[i].text, texts[i]);
        }
    }
    // The main window's pop-up acts on the show as well.
    desk().QueuePopupAnswer(1);
    Send(gMainWindow, plat::MsgType::RButtonDown, 0, {5, 6});
    EXPECT_EQ(Timer().currentIndex, 1);
}

TEST_F(InputTest, PopupCommandOutsideTheItemsDoesNothing) {
    // Just below and just past the items, then the main window's Exit command and the largest id.
    // 40002 doing nothing shows that pop-up ids are not passed on as menu bar commands.
    for (uint32_t id : {0u, 10u, 40002u, 0xFFFFFFFFu}) {
        DoPopupCommand(id);
    }
    EXPECT_EQ(Timer().currentIndex, 0);
    EXPECT_FALSE(desk().QuitPending());
    EXPECT_TRUE(desk().Dialogs().empty());
}

TEST_F(InputTest, MainWindowIgnoresKeysAndHandsTheFocusBackOnActivation) {
    EXPECT_EQ(Send(gMainWindow, plat::MsgType::KeyDown, 27), 0);
    EXPECT_EQ(Send(gMainWindow, plat::MsgType::KeyDown, 40), 0);
    EXPECT_FALSE(desk().QuitPending());
    EXPECT_EQ(Timer().currentIndex, 0);

    plat::SetFocus(gMainWindow);
    ASSERT_EQ(desk().FocusWindow(), gMainWindow);
    // Going away takes nothing: the focus would pull the program forward.
    Send(gMainWindow, plat::MsgType::Activate, 0);
    EXPECT_EQ(desk().FocusWindow(), gMainWindow);
    desk().ActivateWindow(gMainWindow);
    EXPECT_EQ(desk().FocusWindow(), ImageWindow());
}

TEST_F(InputTest, MainWindowCommandUsesTheLow16Bits) {
    // Exit with stray high bits: the system close destroys the window.
    Send(gMainWindow, plat::MsgType::Command, 0x70000u | 40002u);
    desk().Advance(10);
    EXPECT_FALSE(desk().IsWindow(gMainWindow));
    EXPECT_TRUE(desk().QuitPending());
}

TEST_F(InputTest, PaintAfterADialogRedrawsFromTheScreenImage) {
    ASSERT_EQ(CentrePixel(), kColours[0]);
    // Were the picture decoded again, it would now fail: the file is gone.
    ASSERT_EQ(std::remove((folder() + "/a.bmp").c_str()), 0);
    desk().ClearLogs();
    plat::WinRect covered;
    desk().QueueDialogHandler("Help", [&](plat::VirtualDialog& d) {
        // What the dialog covered is gone from the window until it repaints.
        covered = d.WindowRect();
        // A single row is reused for every line the dialog covered; at four bytes a pixel its
        // stride is the width times 4.
        const std::vector<uint32_t> junk(static_cast<size_t>(covered.Width()), 0x123456u);
        // Drawing goes to the window itself and leaves the screen image as it was, so the right
        // pixels can come back from there.
        plat::DrawContext dc = plat::GetDrawContext(ImageWindow());
        for (int32_t y = covered.top; y < covered.bottom; ++y) {
            plat::DrawRows(dc, covered.left, y, covered.Width(), 1,
                           reinterpret_cast<const uint8_t*>(junk.data()),
                           covered.Width() * 4);
        }
        plat::ReleaseDrawContext(ImageWindow(), dc);
        d.PressOk();
    });
    Key(191);
    desk().Advance(50);

    ASSERT_GT(covered.Width(), 0);
    // The dialog sat over the picture (it is centred on the screen).
    EXPECT_LT(covered.left, 480);
    EXPECT_LT(covered.top, 360);
    bool imagePainted = false;
    for (const auto& paint : desk().Paints()) {
        imagePainted = imagePainted || paint.window == ImageWindow();
    }
    EXPECT_TRUE(imagePainted);
    // No decode: the wait cursor never came up.
    EXPECT_TRUE(desk().CursorChanges().empty());
    // The window shows exactly the screen image again.
    int32_t width = 0, height = 0;
    const uint32_t* frame = desk().Framebuffer(ImageWindow(), &width, &height);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(width, gPlayer->screenWidth);
    ASSERT_EQ(height, gPlayer->screenHeight);
    int mismatches = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The 64 x 48 picture is centred on (512, 384), so it spans 480 to 544 across and 360
            // to 408 down, end values excluded; everything around it has to be black.
            const uint32_t want = y >= 360 && y < 408 && x >= 480 && x < 544 ? kColours[0] : 0;
            // The top byte is masked off, and the comparison adds 1 for each wrong pixel, so a
            // failure reports how many differ.
            mismatches += (frame[y * width + x] & 0xFFFFFFu) != want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
