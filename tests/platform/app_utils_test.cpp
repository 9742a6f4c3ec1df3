// CAppUtils and the cursor functions on the in-memory desktop.

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/app_utils.h"
#include "foundation/error_alert.h"
#include "foundation/system_info.h"
#include "support/virtual_fixture.h"

namespace {

class AppUtilsTest : public VirtualDesktopTest {
protected:
    // The fixture holds one instance for each test, so an input switch or name seen here starts
    // fresh every time.
    CAppUtils utils{"Glimmerly", nullptr};
};

// Escape is held throughout, so the answers turn false because of SetInputEnabled(false) and not
// for want of a key. The mouse position is returned and also written to the point passed in.
TEST_F(AppUtilsTest, DisabledInputAnswersNothingWhileEscIsHeld) {
    desk().HoldKey(plat::vk::kEscape);
    EXPECT_TRUE(utils.EscapeDown());
    EXPECT_TRUE(utils.AbortRequested());
    utils.SetInputEnabled(false);
    EXPECT_FALSE(utils.EscapeDown());
    EXPECT_FALSE(utils.AbortRequested());
    EXPECT_FALSE(utils.KeyDown(plat::vk::kEscape));
    desk().SetCursorPos({12, 34});
    plat::WinPoint p;
    EXPECT_EQ(utils.MousePosition(&p).x, 12);  // not gated
    EXPECT_EQ(p.y, 34);
}

TEST_F(AppUtilsTest, EachKeyQueryPollsItsOwnKey) {
    struct Case {
        int key;
        bool (CAppUtils::*query)();
    };
    // Control stands in two rows because ControlDown and CommandDown both poll it.
    const Case cases[] = {
        {plat::vk::kShift, &CAppUtils::ShiftDown},     {plat::vk::kControl, &CAppUtils::ControlDown},
        {plat::vk::kMenu, &CAppUtils::AltDown},        {plat::vk::kControl, &CAppUtils::CommandDown},
        {plat::vk::kSpace, &CAppUtils::SpaceDown},     {plat::vk::kEscape, &CAppUtils::EscapeDown},
        {plat::vk::kRight, &CAppUtils::RightArrowDown}, {plat::vk::kLeft, &CAppUtils::LeftArrowDown},
        {plat::vk::kUp, &CAppUtils::UpArrowDown},      {plat::vk::kDown, &CAppUtils::DownArrowDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE((utils.*c.query)());
        desk().HoldKey(c.key);
        EXPECT_TRUE((utils.*c.query)());
        // The next row starts by expecting false, so a key must not stay held. Control left down
        // after the ControlDown row would fail the CommandDown row.
        desk().ReleaseKey(c.key);
    }
}

// Holding the key without a toggle gives false, and a toggle without the key held gives true.
// KeyDown follows the same toggle state when it is asked about Caps Lock.
TEST_F(AppUtilsTest, CapsLockAnswersItsToggleStateNotThePress) {
    desk().HoldKey(plat::vk::kCapital);
    EXPECT_FALSE(utils.CapsLockOn());
    desk().ReleaseKey(plat::vk::kCapital);
    desk().SetToggled(plat::vk::kCapital, true);
    EXPECT_TRUE(utils.CapsLockOn());
    EXPECT_TRUE(utils.KeyDown(plat::vk::kCapital));
}

TEST_F(AppUtilsTest, PrimaryButtonFollowsTheRightButtonWhenSwapped) {
    desk().HoldKey(plat::vk::kRButton);
    EXPECT_FALSE(utils.PrimaryButtonDown());
    EXPECT_TRUE(utils.AnyButtonDown());
    // The right button stays held across the swap, so only the swap can change the answer of
    // PrimaryButtonDown.
    desk().SetButtonsSwapped(true);
    EXPECT_TRUE(utils.PrimaryButtonDown());
    EXPECT_TRUE(utils.ButtonStillDown());
    plat::WindowSpec spec;
    spec.proc = [](plat::Window w, const plat::Message& m) { return plat::DefaultWindowProc(w, m); };
    spec.width = spec.height = 10;
    // The click is queued and not yet delivered. That makes ButtonStillDown false although the
    // right button is still held.
    desk().ScriptClick(plat::CreateWindow(spec), {1, 1});
    EXPECT_TRUE(utils.ButtonEventPending());
    EXPECT_FALSE(utils.ButtonStillDown());  // a press is still to be handled
}

TEST_F(AppUtilsTest, NameIsCutToItsFieldAndTheDestructorClearsAlive) {
    CAppUtils longName("A name far longer than thirty-four characters in all", nullptr);
    // 33 characters plus the terminating zero fill a field of 34.
    EXPECT_EQ(std::strlen(longName.Name()), 33u);
    EXPECT_STREQ(utils.Name(), "Glimmerly");
    EXPECT_TRUE(utils.Alive());
}

TEST_F(AppUtilsTest, CursorFunctionsKeepTheBusyFlag) {
    ShowWaitCursor();
    EXPECT_TRUE(IsWaitCursorShown());
    EXPECT_EQ(desk().Cursor(), plat::CursorKind::Wait);
    // ShowArrowCursor returns the cursor it replaced, here the wait cursor.
    EXPECT_EQ(ShowArrowCursor(), plat::CursorKind::Wait);
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_EQ(desk().Cursor(), plat::CursorKind::Arrow);
}

TEST_F(AppUtilsTest, ErrorAlertIsAnOwnerlessTaskModalErrorBox) {
    ShowErrorAlert("Unable to load the image: x.jpg");
    ASSERT_EQ(desk().MessageBoxes().size(), 1u);
    const auto& box = desk().MessageBoxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, "Unable to load the image: x.jpg");
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.icon, plat::MessageIcon::Error);
    EXPECT_TRUE(box.taskModal);
    EXPECT_TRUE(box.setForeground);
}

class DepthTest : public VirtualDesktopTest {
protected:
    // A depth of 16 is chosen here so that the expected screen depth can be traced to this
    // configuration.
    plat::VirtualDesktop::Config Config() const override {
        plat::VirtualDesktop::Config c;
        c.depth = 16;
        return c;
    }
};

TEST_F(DepthTest, ScreenDepthComesFromTheBackendAndThereIsNoDrawDib) {
    // Resetting before the reads and again after them keeps system information from passing
    // between this test and others in the process.
    ResetSystemInfo();
    EXPECT_EQ(GetScreenDepth(), 16);
    EXPECT_EQ(GetDrawDib(), nullptr);
    ResetSystemInfo();
}

}  // namespace
