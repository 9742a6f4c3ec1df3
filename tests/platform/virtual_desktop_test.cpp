// Behaviours of the platform layer the app relies on, on the in-memory desktop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <string>
#include <vector>

#include "platform/modal_input.h"
#include "support/test_system.h"
#include "support/virtual_fixture.h"

namespace {

// One message as a window procedure received it, with the virtual time of its delivery.
struct Seen {
    plat::Window window;
    plat::MsgType type;
    uint32_t wParam;
    uint64_t atMs;
};
// RecordingProc is a plain function and can't reach the fixture, so these two pointers lead it
// there. They are set only while a PlatformTest runs.
std::vector<Seen>* gSeen = nullptr;
plat::VirtualDesktop* gDesk = nullptr;

// Notes every message except Paint, then handles it. Paint is answered with BeginPaint and
// EndPaint so that the window does not stay due for painting.
intptr_t RecordingProc(plat::Window window, const plat::Message& message) {
    if (gSeen != nullptr && message.type != plat::MsgType::Paint) {
        gSeen->push_back({window, message.type, message.wParam, gDesk->NowMs()});
    }
    if (message.type == plat::MsgType::Paint) {
        plat::EndPaint(window, plat::BeginPaint(window));
        return 0;
    }
    if (message.type == plat::MsgType::Destroy) {
        // This holds for child windows too, since they share the procedure: destroying any of them
        // asks the loop to end.
        plat::PostQuit(0);
    }
    return plat::DefaultWindowProc(window, message);
}

class PlatformTest : public VirtualDesktopTest {
protected:
    void SetUp() override {
        VirtualDesktopTest::SetUp();
        gSeen = &seen;
        gDesk = &desk();
    }
    void TearDown() override {
        // Cleared before the base class takes the desktop down, so messages sent during that are
        // handled but not recorded.
        gSeen = nullptr;
        gDesk = nullptr;
        VirtualDesktopTest::TearDown();
    }

    // The frame takes 4 pixels at each side and 44 above: 4 + 1024 + 4 = 1032 and 44 + 768 = 812.
    // Placed at (-4, -44), the client area covers the 1024 x 768 screen exactly.
    plat::Window MakeMain() {
        menu = plat::CreateMenuBar({{"&File", {{40002, "&Exit\tCtrl+Q"}}}});
        plat::WindowSpec spec;
        spec.className = "MainClass";
        spec.proc = RecordingProc;
        spec.caption = true;
        spec.menuBar = menu;
        spec.visible = false;
        spec.x = -4;
        spec.y = -44;
        spec.width = 1032;
        spec.height = 812;
        return plat::CreateWindow(spec);
    }
    // The position counts from the client area of the parent. It equals the screen position as
    // long as the main window keeps its first place.
    plat::Window MakeChild(plat::Window parent, int32_t x, int32_t y, int32_t w, int32_t h) {
        plat::WindowSpec spec;
        spec.className = "ChildClass";
        spec.proc = RecordingProc;
        spec.parent = parent;
        spec.child = true;
        spec.x = x;
        spec.y = y;
        spec.width = w;
        spec.height = h;
        return plat::CreateWindow(spec);
    }
    // Copies the matching records in order of arrival, so the result stays usable when seen is
    // cleared or grows.
    std::vector<Seen> Of(plat::MsgType type) const {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            if (s.type == type) out.push_back(s);
        }
        return out;
    }

    std::vector<Seen> seen;
    plat::Menu menu = nullptr;
};

TEST_F(PlatformTest, MainWindowPlacedAboveTheScreenHasTheScreenAsClientArea) {
    plat::Window main = MakeMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(plat::GetWindowRect(plat::DesktopWindow()), (plat::WinRect{0, 0, 1024, 768}));
    EXPECT_EQ(plat::GetWindowRect(main), (plat::WinRect{-4, -44, 1028, 768}));
    EXPECT_EQ(plat::GetClientRect(main), (plat::WinRect{0, 0, 1024, 768}));
    plat::WinPoint origin = plat::ClientToScreen(main, {0, 0});
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    plat::Window child = MakeChild(main, 10, 20, 100, 50);
    EXPECT_EQ(plat::GetWindowRect(child), (plat::WinRect{10, 20, 110, 70}));
    EXPECT_EQ(plat::GetClientRect(child), (plat::WinRect{0, 0, 100, 50}));
    // Alt shows the menu bar by moving the main window down; the child follows.
    desk().ScriptKey(plat::vk::kMenu);
    desk().Advance(1);
    EXPECT_EQ(plat::GetWindowRect(main).top, -4);
    EXPECT_EQ(plat::GetWindowRect(child).top, 60);
    desk().ScriptKey(plat::vk::kF10);  // already down: stays
    desk().Advance(1);
    EXPECT_EQ(plat::GetWindowRect(main).top, -4);
}

TEST_F(PlatformTest, TimersFireAtTheirPeriodAndReArmingReplaces) {
    plat::Window main = MakeMain();
    // Timer id 0 is an ordinary id, separate from 7.
    ASSERT_TRUE(plat::SetTimer(main, 0, 200));
    ASSERT_TRUE(plat::SetTimer(main, 7, 500));
    desk().Advance(1000);
    std::vector<uint64_t> ticks0, ticks7;
    for (const Seen& s : Of(plat::MsgType::Timer)) {
        (s.wParam == 0 ? ticks0 : ticks7).push_back(s.atMs);
    }
    // A tick due exactly at the end of the advance is still delivered, hence the 1000 in both
    // lists.
    EXPECT_EQ(ticks0, (std::vector<uint64_t>{200, 400, 600, 800, 1000}));
    EXPECT_EQ(ticks7, (std::vector<uint64_t>{500, 1000}));
    // Re-arming counts the period from now.
    seen.clear();
    desk().Advance(100);  // now 1100
    // The old period would have fired at 1200. Armed again at 1100 with 300, the timer fires at
    // 1400 and 1700; the next tick at 2000 lies past the end at 1800. Timer 7 is stopped before
    // its tick at 1500.
    plat::SetTimer(main, 0, 300);
    plat::KillTimer(main, 7);
    desk().Advance(700);
    std::vector<uint64_t> after;
    for (const Seen& s : Of(plat::MsgType::Timer)) after.push_back(s.atMs);
    EXPECT_EQ(after, (std::vector<uint64_t>{1400, 1700}));
}

TEST_F(PlatformTest, GetMessageJumpsTheClockToTheNextTimerAndStopsAtQuit) {
    plat::Window main = MakeMain();
    plat::SetTimer(main, 0, 200);
    // Ticks at 200 to 1000 make five. The quit at 1100 comes before the sixth at 1200, and the
    // clock stays at the time of the quit.
    desk().ScriptAction(1100, [] { plat::PostQuit(3); });
    plat::Message message;
    int code = 0;
    int timers = 0;
    while (plat::GetMessage(message, &code)) {
        if (message.type == plat::MsgType::Timer) ++timers;
        plat::DispatchMessage(message);
    }
    EXPECT_EQ(code, 3);
    EXPECT_EQ(desk().LastStop(), plat::VirtualDesktop::StopReason::Quit);
    EXPECT_EQ(timers, 5);
    EXPECT_EQ(desk().NowMs(), 1100u);
}

TEST_F(PlatformTest, GetMessageGivesUpWhenNothingCanArriveOrTheLimitIsPassed) {
    plat::Message message;
    int code = 0;
    // No window, timer or script exists yet. GetMessage returns false instead of waiting for ever,
    // and LastStop tells this apart from a quit.
    EXPECT_FALSE(plat::GetMessage(message, &code));
    EXPECT_EQ(desk().LastStop(), plat::VirtualDesktop::StopReason::Idle);
    plat::Window main = MakeMain();
    plat::SetTimer(main, 0, 200);
    // The tick at exactly 1000 still counts, which makes five. The next one at 1200 would pass the
    // limit.
    desk().SetRunLimitMs(1000);
    int timers = 0;
    while (plat::GetMessage(message, &code)) {
        if (message.type == plat::MsgType::Timer) ++timers;
        plat::DispatchMessage(message);
    }
    EXPECT_EQ(desk().LastStop(), plat::VirtualDesktop::StopReason::TimeLimit);
    EXPECT_EQ(timers, 5);
}

TEST_F(PlatformTest, BusyWaitOnTheMilliClockEnds) {
    // Reading the clock moves virtual time on, otherwise the loop below would never end. It leaves
    // at a difference of 3 ms, the first whole number whose thousandfold reaches 2604.
    uint32_t start = plat::MilliClock();
    int polls = 0;
    while (static_cast<uint32_t>(plat::MilliClock() - start) * 1000u < 2604u) ++polls;
    EXPECT_GT(polls, 0);
    EXPECT_GE(desk().NowMicros(), 2604u);
    desk().SetMilliClockBase(0xFFFFFFFFu);  // the reported clock wraps; differences stay right
    uint32_t a = plat::MilliClock();
    desk().Advance(5);
    // Unsigned subtraction gives the right distance across the wrap, provided that the result is
    // cut to 32 bits as well.
    EXPECT_EQ(static_cast<uint32_t>(plat::MilliClock() - a), 5u);
}

TEST_F(PlatformTest, TheMicroClockPollsLikeTheMilliClockAndSleepsAreExact) {
    // 7.3 ms below the wrap of 32-bit microseconds: differences stay right.
    desk().SetMilliClockBase(4294960u);
    const uint32_t a = plat::MicroClock();
    const uint32_t b = plat::MicroClock();
    // Each read of MicroClock costs one poll step, so two reads in a row differ by exactly that.
    EXPECT_EQ(b - a, desk().PollStepMicros());
    // NowMicros looks at the time without moving it. That is why the sleep can be checked here
    // with no poll step added.
    const uint64_t before = desk().NowMicros();
    plat::SleepMicros(2604);
    EXPECT_EQ(desk().NowMicros() - before, 2604u);
    EXPECT_EQ(desk().SleepCount(), 1u);
    EXPECT_EQ(desk().SleptMicros(), 2604u);
    const uint32_t c = plat::MicroClock();
    // The start lies 7296 microseconds before the wrap and the first sleep uses 2604 of them, so
    // three seconds more are sure to cross it.
    plat::SleepMicros(3000000);
    const uint32_t d = plat::MicroClock();
    EXPECT_LT(d, c);  // it did wrap
    EXPECT_EQ(d - c, 3000000u + desk().PollStepMicros());
}

// A dialog that ends on OK only, as About and Help do.
bool OkOnlyProc(plat::Window dialog, const plat::Message& message) {
    if (message.type == plat::MsgType::Command && message.wParam == 1) {
        plat::EndDialog(dialog, 1);
        return true;
    }
    // Commands other than 1 get false and leave the dialog open.
    return message.type == plat::MsgType::InitDialog;
}

// The dialogs here share these controls and differ by name, which is how a queued handler is
// matched to its dialog. Positions and sizes are in dialog units, not pixels. Ids 1, 1000 and 1002
// are the ones the procedures and handlers use.
plat::DialogTemplate OkTemplate(const std::string& name) {
    plat::DialogTemplate t;
    t.name = name;
    t.caption = "Caption";
    t.width = 192;
    t.height = 79;
    t.controls.push_back({1, plat::ControlKind::DefPushButton, "OK", 71, 59, 50, 14, 0});
    t.controls.push_back({1000, plat::ControlKind::Edit, "", 79, 8, 28, 14, 0});
    t.controls.push_back({1002, plat::ControlKind::CheckBox, "Fade for", 36, 28, 40, 10, 0});
    return t;
}

TEST_F(PlatformTest, ModalDialogLoopKeepsTimersRunningBehindIt) {
    plat::Window main = MakeMain();
    plat::Window image = MakeChild(main, 0, 0, 1024, 768);
    plat::SetTimer(image, 0, 200);
    plat::SetFocus(image);
    // DialogBox returns only when the dialog has ended, so whatever is to happen inside must be
    // queued before it is called.
    desk().QueueDialogHandler("AboutBox", [&](plat::VirtualDialog& d) {
        EXPECT_EQ(plat::GetFocus(), d.Handle());
        // One second inside the dialog gives the 200 ms timer of the image window its five ticks.
        d.Advance(1000);
        EXPECT_TRUE(d.PressEscape());  // not closed by Esc
        EXPECT_TRUE(d.IsOpen());
        d.PressEnter();
        EXPECT_FALSE(d.IsOpen());
    });
    EXPECT_EQ(plat::DialogBox(OkTemplate("AboutBox"), main, OkOnlyProc), 1);
    int ticks = 0;
    // Counts the ticks of the image window alone.
    for (const Seen& s : Of(plat::MsgType::Timer)) ticks += s.window == image ? 1 : 0;
    EXPECT_EQ(ticks, 5);
    // The focus was on the dialog while it was up and returns to the window that had it before.
    EXPECT_EQ(plat::GetFocus(), image);
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    EXPECT_TRUE(desk().Dialogs()[0].handled);
    EXPECT_EQ(desk().Dialogs()[0].result, 1);
}

TEST_F(PlatformTest, InputAndCommandsQueuedBehindADialogAreDropped) {
    plat::Window main = MakeMain();
    plat::Window image = MakeChild(main, 0, 0, 1024, 768);
    plat::SetFocus(image);
    const auto post = [](plat::Window window, plat::MsgType type, uint32_t wParam) {
        plat::Message message;
        message.window = window;
        message.type = type;
        message.wParam = wParam;
        plat::PostMessage(message);
    };
    // Waiting since before the dialog (a reveal held up the loop).
    post(main, plat::MsgType::Command, 40008);
    post(image, plat::MsgType::KeyDown, 9);
    post(image, plat::MsgType::LButtonDown, 0);
    post(main, plat::MsgType::RButtonDown, 0);
    bool pumped = false;
    desk().QueueDialogHandler("AboutBox", [&](plat::VirtualDialog& d) {
        // The dialog loop has to run for the waiting messages to be taken off the queue and
        // dropped. Without this they might only be left unread.
        d.Advance(500);
        pumped = true;
        d.PressEnter();
    });
    EXPECT_EQ(plat::DialogBox(OkTemplate("AboutBox"), main, OkOnlyProc), 1);
    // Shows that the handler did run. If it had not, the empty lists below would prove nothing.
    EXPECT_TRUE(pumped);
    for (plat::MsgType type : {plat::MsgType::Command, plat::MsgType::KeyDown,
                               plat::MsgType::LButtonDown, plat::MsgType::RButtonDown}) {
        EXPECT_TRUE(Of(type).empty()) << static_cast<int>(type);
    }
    // With no dialog up they arrive as ever.
    post(main, plat::MsgType::Command, 40008);
    desk().Advance(10);
    EXPECT_EQ(Of(plat::MsgType::Command).size(), 1u);
}

// A dialog opened from a dialog: only the inner one takes keys, clicks and
// commands while it is up, the rule the Qt backend keeps too.
std::vector<uint32_t> gOuterSaw;
// Both lists are global because dialog procedures are plain functions. The test clears them before
// use.
std::vector<uint32_t> gInnerSaw;
// Every command is noted before 1 ends the dialog, so one that was let through by mistake would
// show up in the list.
bool InnerDialogProc(plat::Window dialog, const plat::Message& message) {
    if (message.type == plat::MsgType::Command) {
        gInnerSaw.push_back(message.wParam);
        if (message.wParam == 1) plat::EndDialog(dialog, 1);
        return true;
    }
    return message.type == plat::MsgType::InitDialog;
}
bool OuterDialogProc(plat::Window dialog, const plat::Message& message) {
    if (message.type == plat::MsgType::KeyDown || message.type == plat::MsgType::LButtonDown) {
        // Adding 1000 keeps keys and clicks apart from the command 77 in the same list.
        gOuterSaw.push_back(1000 + static_cast<uint32_t>(message.type));
    }
    if (message.type != plat::MsgType::Command) {
        return message.type == plat::MsgType::InitDialog;
    }
    gOuterSaw.push_back(message.wParam);
    if (message.wParam == 77) {
        // The inner dialog runs inside the handling of command 77. The outer one ends, with result
        // 2, only after the inner one has returned.
        plat::DialogBox(OkTemplate("Inner"), dialog, InnerDialogProc);
        plat::EndDialog(dialog, 2);
    }
    return true;
}

TEST_F(PlatformTest, OnlyTheInnermostDialogTakesInput) {
    gOuterSaw.clear();
    gInnerSaw.clear();
    plat::Window main = MakeMain();
    plat::Window outer = nullptr;
    desk().QueueDialogHandler("Outer", [&](plat::VirtualDialog& d) {
        // The handle is kept for the inner handler, which needs it to aim messages at the outer
        // dialog.
        outer = d.Handle();
        d.SendCommand(77);
    });
    desk().QueueDialogHandler("Inner", [&](plat::VirtualDialog& d) {
        // Aims a key, a command and then a click at the outer dialog while the inner one is up.
        // None of them may reach OuterDialogProc.
        for (plat::MsgType type : {plat::MsgType::KeyDown, plat::MsgType::Command}) {
            plat::Message message;
            message.window = outer;
            message.type = type;
            message.wParam = 1002;
            plat::PostMessage(message);
        }
        desk().ScriptClick(plat::GetDialogItem(outer, 1000), plat::WinPoint{2, 2}, false, 0);
        plat::Message own;
        own.window = d.Handle();
        own.type = plat::MsgType::Command;
        // Command 5 goes to the inner dialog and must pass, which shows that the loop drops by
        // target and not everything.
        own.wParam = 5;
        plat::PostMessage(own);
        d.Advance(100);
        d.PressOk();
    });
    EXPECT_EQ(plat::DialogBox(OkTemplate("Outer"), main, OuterDialogProc), 2);
    // The inner dialog saw its own 5 and then the 1 from OK. The outer one saw only the 77 that
    // came before the inner dialog opened.
    EXPECT_EQ(gInnerSaw, (std::vector<uint32_t>{5, 1}));
    EXPECT_EQ(gOuterSaw, std::vector<uint32_t>{77});
}

// The rule itself: aimed input for anything but the innermost modal window
// is dropped, all of it when that window is none of the layer's.
TEST(ModalInputTest, OnlyAimedInputForTheInnermostWindowPasses) {
    // Turns small numbers into handles that are told apart by value; no windows are created.
    const auto window = [](uintptr_t n) { return reinterpret_cast<plat::Window>(n); };
    struct Case {
        plat::MsgType type;
        plat::Window target, innermost;
        bool dropped;
    } cases[] = {
        {plat::MsgType::KeyDown, window(1), window(1), false},
        {plat::MsgType::Command, window(1), window(1), false},
        {plat::MsgType::KeyDown, window(2), window(1), true},
        {plat::MsgType::LButtonDown, window(2), window(1), true},
        {plat::MsgType::RButtonDown, window(2), window(1), true},
        {plat::MsgType::Command, window(2), window(1), true},
        {plat::MsgType::Command, nullptr, window(1), true},
        {plat::MsgType::KeyDown, window(1), nullptr, true},   // a message box or pop-up is up
        {plat::MsgType::Timer, window(2), window(1), false},
        {plat::MsgType::Paint, window(2), nullptr, false},
    };
    for (const Case& c : cases) {
        plat::Message message;
        message.type = c.type;
        message.window = c.target;
        // Timer and Paint rows expect false whatever the target, because only keys, clicks and
        // commands are aimed input.
        EXPECT_EQ(plat::DroppedBehindModal(message, c.target, c.innermost), c.dropped)
            << static_cast<int>(c.type) << " " << c.target << " " << c.innermost;
    }
}

TEST_F(PlatformTest, DialogsWithoutHandlerOrFailingCreationDoNotHang) {
    plat::Window main = MakeMain();
    // With no handler queued nobody would ever press a button, so the desktop ends the dialog
    // itself with 0 and marks the record as forced.
    EXPECT_EQ(plat::DialogBox(OkTemplate("Help"), main, OkOnlyProc), 0);
    ASSERT_EQ(desk().Dialogs().size(), 1u);
    EXPECT_TRUE(desk().Dialogs()[0].forced);
    desk().FailNextDialogs(1);
    // A failed creation gives -1, distinct from the 0 of a forced end, and is still logged as the
    // second record.
    EXPECT_EQ(plat::DialogBox(OkTemplate("Help"), main, OkOnlyProc), -1);
    EXPECT_TRUE(desk().Dialogs()[1].failed);
}

bool g_initSeen = false;
// Centres the dialog and fills in its controls at the start, and at the end packs what it reads
// from them into the result: 10 for the text 12 with the box clear, 11 for anything else on OK, 2
// for command 2.
bool CentringProc(plat::Window dialog, const plat::Message& message) {
    if (message.type == plat::MsgType::InitDialog) {
        g_initSeen = true;
        plat::WinRect d = plat::GetWindowRect(plat::DesktopWindow());
        plat::WinRect r = plat::GetWindowRect(dialog);
        // For a dialog of 288 x 128 on a 1024 x 768 desktop this gives 512 - 144 = 368 and 384 -
        // 64 = 320.
        plat::MoveWindow(dialog, d.left + (d.Width() / 2 - r.Width() / 2), d.top + (d.Height() / 2 - r.Height() / 2),
                         r.Width(), r.Height(), false);
        plat::Window edit = plat::GetDialogItem(dialog, 1000);
        // An end of 1000 lies far past the text, so everything in the field is selected and then
        // replaced.
        plat::EditSetSelection(edit, 0, 1000);
        plat::EditReplaceSelection(edit, "5.0");
        plat::ButtonSetCheck(plat::GetDialogItem(dialog, 1002), 1);
        return true;
    }
    if (message.type == plat::MsgType::Command && (message.wParam == 1 || message.wParam == 2)) {
        char line[64];
        // The controls must be read before EndDialog, while the dialog still exists.
        plat::EditGetLine(plat::GetDialogItem(dialog, 1000), 0, line, sizeof(line));
        int checked = plat::ButtonGetCheck(plat::GetDialogItem(dialog, 1002));
        plat::EndDialog(dialog, message.wParam == 1 ? (std::string(line) == "12" && checked == 0 ? 10 : 11) : 2);
        return true;
    }
    return false;
}

TEST_F(PlatformTest, DialogControlsAreReadAndSetByTheHandler) {
    plat::Window main = MakeMain();
    desk().QueueDialogHandler([](plat::VirtualDialog& d) {
        EXPECT_EQ(d.Text(1000), "5.0");
        EXPECT_TRUE(d.Checked(1002));
        // Edges are rounded to whole pixels: left 71 x 6 / 4 = 106.5 gives 107, and top 59 x 13 /
        // 8 = 95.875 gives 96.
        EXPECT_EQ(d.ControlRectPx(1), (plat::WinRect{107, 96, 182, 119}));  // 6 x 13 px per 4 x 8 dlu
        d.SetText(1000, "12");
        // The box was set by the procedure, so this click clears it. Together with the text 12
        // that leads to the result 10.
        d.Click(1002);
        d.PressOk();
    });
    EXPECT_EQ(plat::DialogBox(OkTemplate("Prefs"), main, CentringProc), 10);
    const auto& record = desk().Dialogs().at(0);
    EXPECT_EQ(record.initialRect.left, 6);  // the owner's top-left + 10
    EXPECT_EQ(record.shownRect, (plat::WinRect{368, 320, 656, 448}));  // 288 x 128, centred
}

TEST_F(PlatformTest, EditControlOperationsBehaveLikeTheDesktops) {
    plat::Window main = MakeMain();
    desk().QueueDialogHandler([](plat::VirtualDialog& d) {
        plat::Window edit = plat::GetDialogItem(d.Handle(), 1000);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(plat::GetDialogItem(d.Handle(), 4242), nullptr);
        struct Case {
            const char* before;
            int start, end;
            const char* insert;
            const char* after;
        };
        // The first case has an end past the text, which selects all of it. Equal ends select
        // nothing and only insert. The third case has its ends reversed and still removes "ab". An
        // end of -1 selects up to the end.
        for (const Case& c : {Case{"5.0", 0, 1000, "12", "12"}, Case{"abc", 1, 1, "x", "axbc"},
                              Case{"abc", 2, 0, "", "c"}, Case{"abc", 0, -1, "z", "z"}}) {
            d.SetText(1000, c.before);
            plat::EditSetSelection(edit, c.start, c.end);
            plat::EditReplaceSelection(edit, c.insert);
            EXPECT_EQ(d.Text(1000), c.after);
        }
        char line[3] = {'?', '?', '?'};
        d.SetText(1000, "12345");
        // A buffer of 3 bytes holds two characters and the terminating zero; the return value
        // counts the characters only.
        EXPECT_EQ(plat::EditGetLine(edit, 0, line, sizeof(line)), 2);
        EXPECT_STREQ(line, "12");
        char wide[16];
        d.SetText(1000, "a\r\nbc");
        EXPECT_EQ(plat::EditGetLine(edit, 1, wide, sizeof(wide)), 2);
        EXPECT_STREQ(wide, "bc");
        // A line that does not exist gives 0 and an empty string, replacing the "bc" left in the
        // buffer by the call before.
        EXPECT_EQ(plat::EditGetLine(edit, 2, wide, sizeof(wide)), 0);
        EXPECT_STREQ(wide, "");
        d.PressOk();
    });
    EXPECT_EQ(plat::DialogBox(OkTemplate("Edit"), main, OkOnlyProc), 1);
}

TEST_F(PlatformTest, AQuitWhileADialogIsUpEndsItAndStaysPending) {
    plat::Window main = MakeMain();
    // The quit falls due halfway through the handler's advance of 1000 ms, which must then stop at
    // 500.
    desk().ScriptAction(500, [] { plat::PostQuit(0); });
    desk().QueueDialogHandler([](plat::VirtualDialog& d) {
        d.Advance(1000);
        EXPECT_EQ(d.Desktop().NowMs(), 500u);  // the loop stopped at the request
        EXPECT_TRUE(d.Desktop().QuitPending());
    });
    // The handler presses no button, so the result 0 comes from the quit.
    EXPECT_EQ(plat::DialogBox(OkTemplate("Prefs"), main, OkOnlyProc), 0);
    plat::Message message;
    // Starts at -1 so that the final 0 must have come from the quit request, which the dialog loop
    // left for this outer loop to take.
    int code = -1;
    while (plat::GetMessage(message, &code)) plat::DispatchMessage(message);
    EXPECT_EQ(desk().LastStop(), plat::VirtualDesktop::StopReason::Quit);
    EXPECT_EQ(code, 0);
}

TEST_F(PlatformTest, AcceleratorsReachTheMainWindowWhileAChildHasTheFocus) {
    plat::Window main = MakeMain();
    plat::Window image = MakeChild(main, 0, 0, 1024, 768);
    plat::AccelTable table = plat::CreateAcceleratorTable({{'C', 40003}, {'Q', 40002}});
    plat::SetFocus(image);
    desk().ScriptKey('Q');             // without Ctrl: a plain key
    // At 10 ms with Ctrl held. The plain Q before it does not match the table and goes to the
    // focused child as a KeyDown.
    desk().ScriptKey('Q', 10, true);   // Ctrl+Q
    desk().ScriptAction(20, [] { plat::PostQuit(0); });
    plat::Message message;
    int code = 0;
    while (plat::GetMessage(message, &code)) {
        // A key that was translated must not be dispatched as well. Otherwise the child would see
        // Ctrl+Q as a second KeyDown.
        if (!plat::TranslateAccelerator(main, table, message)) plat::DispatchMessage(message);
    }
    std::vector<Seen> keys = Of(plat::MsgType::KeyDown);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].window, image);
    std::vector<Seen> commands = Of(plat::MsgType::Command);
    ASSERT_EQ(commands.size(), 1u);
    // The command goes to the window named in TranslateAccelerator, not to the one with the focus.
    EXPECT_EQ(commands[0].window, main);
    EXPECT_EQ(commands[0].wParam, 40002u);
}

TEST_F(PlatformTest, SysCloseDestroysChildrenFirstAndEndsTheLoop) {
    plat::Window main = MakeMain();
    plat::Window image = MakeChild(main, 0, 0, 10, 10);
    // The message takes the whole path: the loop dispatches it, the default handling destroys the
    // window, and the Destroy handling in RecordingProc posts the quit that ends the loop.
    plat::PostMessage({main, plat::MsgType::SysClose, 0, {}});
    plat::Message message;
    // An unlikely start value shows that the 0 came from the quit.
    int code = -5;
    while (plat::GetMessage(message, &code)) plat::DispatchMessage(message);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(desk().IsWindow(main));
    std::vector<Seen> destroys = Of(plat::MsgType::Destroy);
    ASSERT_EQ(destroys.size(), 2u);
    EXPECT_EQ(destroys[0].window, image);
    EXPECT_EQ(destroys[1].window, main);
}

TEST_F(PlatformTest, InvalidateCoalescesIntoOnePaintAndRecordsErase) {
    plat::Window main = MakeMain();
    plat::Window image = MakeChild(main, 0, 0, 100, 100);
    // Creating windows leaves paints due. They are run off and the logs emptied so that the counts
    // below start from zero.
    desk().Advance(1);  // the paints of creation
    desk().ClearLogs();
    plat::WinRect a{0, 0, 10, 10}, b{50, 50, 60, 60};
    plat::InvalidateRect(image, &a, false);
    plat::InvalidateRect(image, &b, false);
    EXPECT_TRUE(desk().PaintPending(image));
    desk().Advance(1);
    ASSERT_EQ(desk().Paints().size(), 1u);
    // One paint covers the smallest rectangle around both areas: (0, 0, 10, 10) and (50, 50, 60,
    // 60) give (0, 0, 60, 60). The invalidations are still logged one by one.
    EXPECT_EQ(desk().Paints()[0].rect, (plat::WinRect{0, 0, 60, 60}));
    EXPECT_FALSE(desk().Paints()[0].erase);
    ASSERT_EQ(desk().Invalidations().size(), 2u);
    // A null rectangle stands for the whole window.
    plat::InvalidateRect(image, nullptr, true);
    desk().Advance(1);
    EXPECT_TRUE(desk().Paints().back().erase);
    EXPECT_TRUE(desk().Invalidations().back().whole);
}

TEST_F(PlatformTest, DrawsLandInTheWindowsOwnFramebufferClipped) {
    plat::Window main = MakeMain();
    plat::Window child = MakeChild(main, 100, 100, 8, 4);
    std::vector<uint32_t> pixels(4 * 3);
    // Each pixel gets its own value, 0x010000 for the first and 0x060000 for the sixth, so a
    // shifted row or column would be noticed.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x00010000u * static_cast<uint32_t>(i + 1);
    plat::DrawContext dc = plat::GetDrawContext(child);
    // 4 x 3 at (6, 2): two columns and two rows fall outside.
    EXPECT_EQ(plat::DrawRows(dc, 6, 2, 4, 3, reinterpret_cast<const uint8_t*>(pixels.data()), 16), 3);
    plat::ReleaseDrawContext(child, dc);
    EXPECT_EQ(desk().Pixel(child, 6, 2), pixels[0]);
    // Point (7, 3) is column 1 and row 1 of the source: 1 x 4 + 1 = 5.
    EXPECT_EQ(desk().Pixel(child, 7, 3), pixels[5]);
    EXPECT_EQ(desk().Pixel(child, 5, 2), 0u);
    EXPECT_EQ(desk().Pixel(main, 106, 102), 0u);  // not the parent's
    // The context was released above, so the draw returns -1. It is still logged, as the second
    // entry.
    EXPECT_EQ(plat::DrawRows(dc, 0, 0, 1, 1, reinterpret_cast<const uint8_t*>(pixels.data()), 4), -1);
    ASSERT_EQ(desk().Draws().size(), 2u);
    EXPECT_EQ(desk().Draws()[0].window, child);
    EXPECT_EQ(desk().Draws()[1].returned, -1);  // released context
}

TEST_F(PlatformTest, ShortenedDrawsReturnWhatTheyDrew) {
    plat::Window main = MakeMain();
    std::vector<uint32_t> pixels(10, 0xABCDEFu);
    plat::DrawContext dc = plat::GetDrawContext(main);
    // The next draw stops after 3 of its 10 rows: row 2 is painted and row 3 stays untouched.
    desk().ShortenNextDraws(1, 3);
    EXPECT_EQ(plat::DrawRows(dc, 0, 0, 1, 10, reinterpret_cast<const uint8_t*>(pixels.data()), 4), 3);
    EXPECT_EQ(desk().Pixel(main, 0, 2), 0xABCDEFu);
    EXPECT_EQ(desk().Pixel(main, 0, 3), 0u);
    // A count of -1 makes the next draw fail without painting anything. The draw after that is
    // whole again and returns 10.
    desk().ShortenNextDraws(1, -1);
    EXPECT_EQ(plat::DrawRows(dc, 1, 0, 1, 10, reinterpret_cast<const uint8_t*>(pixels.data()), 4), -1);
    EXPECT_EQ(desk().Pixel(main, 1, 0), 0u);
    EXPECT_EQ(plat::DrawRows(dc, 1, 0, 1, 10, reinterpret_cast<const uint8_t*>(pixels.data()), 4), 10);
}

TEST_F(PlatformTest, ScriptedClicksAndHeldKeys) {
    plat::Window main = MakeMain();
    plat::Window image = MakeChild(main, 0, 0, 1024, 768);
    desk().HoldKey(plat::vk::kEscape);
    EXPECT_TRUE(plat::KeyDownNow(plat::vk::kEscape));
    // The third argument makes this a click of the right button.
    desk().ScriptClick(image, {30, 40}, true);
    EXPECT_TRUE(plat::ButtonEventPending());
    desk().SetButtonsSwapped(true);
    plat::Message message;
    int code;
    ASSERT_TRUE(plat::GetMessage(message, &code));
    // Paints left from creating the windows may come first, so they are handled until the click
    // appears.
    while (message.type == plat::MsgType::Paint) {
        plat::DispatchMessage(message);
        ASSERT_TRUE(plat::GetMessage(message, &code));
    }
    EXPECT_EQ(message.type, plat::MsgType::RButtonDown);
    EXPECT_EQ(message.point.x, 30);
    EXPECT_FALSE(plat::ButtonEventPending());
    // The click still arrives as RButtonDown, while the key state names physical buttons: with the
    // buttons swapped it is the left one that is down.
    EXPECT_TRUE(plat::KeyDownNow(plat::vk::kLButton));  // swapped: the physical left one
    EXPECT_EQ(plat::CursorPosition().y, 40);
    desk().ReleaseKey(plat::vk::kEscape);
    EXPECT_FALSE(plat::KeyDownNow(plat::vk::kEscape));
}

TEST_F(PlatformTest, PopupsAnswerByScriptAndAreLogged) {
    plat::Window main = MakeMain();
    plat::Menu popup = plat::CreatePopupMenu({{1, "Forward"}, {2, "Back"}});
    // Only one answer is queued. The first menu returns it, and the second, with none left,
    // returns 0 as if nothing had been chosen. Both are logged.
    desk().QueuePopupAnswer(2);
    EXPECT_EQ(plat::TrackPopupMenu(popup, {5, 6}, main), 2u);
    EXPECT_EQ(plat::TrackPopupMenu(popup, {7, 8}, main), 0u);
    ASSERT_EQ(desk().Popups().size(), 2u);
    EXPECT_EQ(desk().Popups()[1].items.size(), 2u);
    EXPECT_EQ(desk().Popups()[1].point.x, 7);
    EXPECT_EQ(desk().Popups()[1].owner, main);
}

TEST_F(PlatformTest, MessageBoxesCursorsAndWebAddressesAreLogged) {
    plat::MessageBoxSpec spec;
    spec.text = "Unable";
    spec.icon = plat::MessageIcon::Error;
    EXPECT_EQ(plat::MessageBox(spec), 1);
    EXPECT_EQ(desk().MessageBoxes().at(0).text, "Unable");
    // SetCursor returns the cursor it replaces; a new desktop starts with the arrow.
    EXPECT_EQ(plat::SetCursor(plat::CursorKind::Wait), plat::CursorKind::Arrow);
    EXPECT_EQ(plat::SetCursor(plat::CursorKind::Arrow), plat::CursorKind::Wait);
    EXPECT_TRUE(plat::OpenWebAddress("http://a"));
    desk().SetWebSucceeds(false);
    EXPECT_FALSE(plat::OpenWebAddress("http://b"));
    // The address that failed to open is logged as well.
    EXPECT_EQ(desk().OpenedAddresses().size(), 2u);
}

TEST_F(PlatformTest, SaveDialogRunsItsHookAsTheDesktopDoes) {
    std::string dir;
    ASSERT_TRUE(testing_support::MakeScratchFolder(dir));
    const std::string old = dir + "/old.jpg";
    // The file must exist beforehand, or choosing it would raise no question about overwriting.
    FILE* f = std::fopen(old.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Accepting a file moves the working folder to that of the file, so the old one is kept to be
    // restored at the end.
    const std::string cwd = testing_support::WorkingFolder();
    ASSERT_FALSE(cwd.empty());

    std::vector<std::string> hookSaw;
    plat::SaveFileRequest request;
    request.initialFolder = dir;
    request.fileName = "Untitled";
    request.defaultExtension = "jpg";
    // The first event centres the dialog. Later ones pass the full path chosen, and returning
    // false turns it down and keeps the dialog open.
    request.hook = [&](plat::Window dialog, plat::SaveHookEvent event, const std::string& path) {
        if (event == plat::SaveHookEvent::InitDone) {
            plat::WinRect r = plat::GetWindowRect(dialog);
            plat::MoveWindow(dialog, (1024 - r.Width()) >> 1, (768 - r.Height()) >> 1, r.Width(), r.Height(), false);
            return true;
        }
        hookSaw.push_back(path);
        return path.find("refused") == std::string::npos;
    };
    // The answers are used in turn. "refused" becomes refused.jpg and the hook turns it down.
    // "old" becomes old.jpg, but overwriting is declined. "old.jpg" is confirmed and accepted. The
    // hook sees old.jpg only once, so it is asked after the overwrite question and not for the
    // declined try.
    desk().QueueSaveAnswer(plat::VirtualDesktop::SaveAnswer::Choose("refused"));
    desk().QueueSaveAnswer(plat::VirtualDesktop::SaveAnswer::Choose("old"));
    desk().QueueSaveAnswer(plat::VirtualDesktop::SaveAnswer::Choose("old.jpg"));
    desk().QueueOverwriteAnswer(false);
    desk().QueueOverwriteAnswer(true);
    // Starts at 99 so that the 0 on success must have been written.
    uint32_t error = 99;
    EXPECT_TRUE(plat::GetSaveFileName(request, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(request.fileName, old);
    EXPECT_EQ(hookSaw, (std::vector<std::string>{dir + "/refused.jpg", old}));
    const auto& record = desk().SaveDialogs().at(0);
    EXPECT_EQ(record.overwritePrompts.size(), 2u);
    EXPECT_EQ(record.initialFolder, dir);
    // The dialog is 560 x 420: (1024 - 560) / 2 = 232 and (768 - 420) / 2 = 174.
    EXPECT_EQ(record.shownRect, (plat::WinRect{232, 174, 792, 594}));
    EXPECT_EQ(testing_support::WorkingFolder(), dir);

    EXPECT_FALSE(plat::GetSaveFileName(request, &error));  // no answer left: cancel
    EXPECT_EQ(error, 0u);
    desk().QueueSaveAnswer(plat::VirtualDesktop::SaveAnswer::Failed(0x3002));
    // Cancel and failure both return false. Only the error value tells them apart, 0 for the
    // cancel above and the queued code here.
    EXPECT_FALSE(plat::GetSaveFileName(request, &error));
    EXPECT_EQ(error, 0x3002u);

    // Restored before the folder is removed, so the process does not stay in a folder that is
    // gone.
    ASSERT_TRUE(testing_support::ChangeFolder(cwd));
    std::remove(old.c_str());
    std::error_code ignored;
    // This call removes only an empty folder, so the file goes first. The error_code form reports
    // a failure without throwing.
    std::filesystem::remove(dir, ignored);
}

}  // namespace
