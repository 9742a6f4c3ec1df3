/*
 * Checks the About and Help dialogs, their templates and the program icon. The dialog tests share
 * a fixture that makes an owner window on a virtual desktop and a table of both dialogs, so each
 * rule is tried on the two alike; a handler queued before a dialog is shown plays the user, and
 * the desktop's records are read afterwards. The template and drawing tests need no desktop and
 * look at the returned data directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/about_dialog.h"
#include "app/centered_dialog.h"
#include "app/globals.h"
#include "app/help_dialog.h"
#include "app/program_icon.h"
#include "app/resources.h"
#include "support/virtual_fixture.h"

namespace {

// An odd-sized screen, so that each halving of the centring truncates.
class CenteredDialogsTest : public VirtualDesktopTest {
protected:
    // Halved as integers, the screen gives 1023 / 2 = 511 and 767 / 2 = 383.
    plat::VirtualDesktop::Config Config() const override {
        plat::VirtualDesktop::Config c;
        c.screenWidth = 1023;
        c.screenHeight = 767;
        return c;
    }
    void SetUp() override {
        VirtualDesktopTest::SetUp();
        // The owner sits well off the middle, its centre at (180, 140) against the screen's (511,
        // 383), so a dialog centred on its owner would fail the position checks.
        plat::WindowSpec spec;
        spec.className = "Owner";
        spec.proc = [](plat::Window w, const plat::Message& m) -> intptr_t {
            return plat::DefaultWindowProc(w, m);
        };
        spec.x = 30;
        spec.y = 40;
        spec.width = 300;
        spec.height = 200;
        gMainWindow = plat::CreateWindow(spec);
        ASSERT_NE(gMainWindow, nullptr);
    }
    // The global is cleared so that no later test finds a window from this desktop in it.
    void TearDown() override {
        gMainWindow = nullptr;
        VirtualDesktopTest::TearDown();
    }

    // One row per dialog: the name its handler is queued under, the function that opens it and the
    // message shown when it cannot be created.
    struct Shown {
        const char* name;
        void (*show)();
        const char* failure;
    };
    static constexpr Shown kDialogs[] = {
        {"AboutBox", ShowAboutDialog, "About Dialog Creation Error!"},
        {"Help", ShowHelpDialog, "Help Dialog Creation Error!"},
    };
};

TEST_F(CenteredDialogsTest, OpenCentredWithIntegerHalvesOwnedByTheMainWindow) {
    for (const Shown& d : kDialogs) {
        desk().QueueDialogHandler(d.name, [](plat::VirtualDialog& v) { v.PressOk(); });
        d.show();
        const auto& record = desk().Dialogs().back();
        EXPECT_EQ(record.name, d.name);
        EXPECT_EQ(record.owner, gMainWindow);
        const int32_t w = record.initialRect.Width();
        const int32_t h = record.initialRect.Height();
        // Each half is taken separately: a dialog 300 wide belongs at 511 - 150 = 361. The size
        // comes from the rectangle before the move, which must change the position only.
        EXPECT_EQ(record.shownRect.left, 1023 / 2 - w / 2) << d.name;
        EXPECT_EQ(record.shownRect.top, 767 / 2 - h / 2) << d.name;
        EXPECT_EQ(record.shownRect.Width(), w);
        EXPECT_EQ(record.shownRect.Height(), h);
        EXPECT_EQ(record.result, 1);
    }
}

TEST_F(CenteredDialogsTest, CloseWithOkOrEnterButNotEsc) {
    for (const Shown& d : kDialogs) {
        desk().QueueDialogHandler(d.name, [](plat::VirtualDialog& v) { v.PressEnter(); });
        d.show();
        EXPECT_EQ(desk().Dialogs().back().result, 1) << d.name;
        EXPECT_FALSE(desk().Dialogs().back().forced);

        // The second showing tries what must not close the dialog before OK, because after OK
        // there would be nothing left to press.
        desk().QueueDialogHandler(d.name, [](plat::VirtualDialog& v) {
            v.PressEscape();
            EXPECT_TRUE(v.IsOpen()) << v.Name();
            v.PressCancel();
            EXPECT_TRUE(v.IsOpen()) << v.Name();
            v.PressOk();
            EXPECT_FALSE(v.IsOpen()) << v.Name();
        });
        d.show();
        EXPECT_EQ(desk().Dialogs().back().result, 1) << d.name;
    }
}

TEST_F(CenteredDialogsTest, CreationFailureIsReported) {
    for (const Shown& d : kDialogs) {
        // Without this the second round would find two boxes in the log, and index 0 would be the
        // first dialog's.
        desk().ClearLogs();
        desk().FailNextDialogs(1);
        d.show();
        ASSERT_EQ(desk().MessageBoxes().size(), 1u) << d.name;
        const auto& box = desk().MessageBoxes()[0];
        EXPECT_EQ(box.text, d.failure);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.owner, gMainWindow);
    }
}

TEST_F(CenteredDialogsTest, OnlyCommandOneIsHandled) {
    plat::Message m;
    m.type = plat::MsgType::Command;
    // 0x10001 has 1 in its low 16 bits: the procedure must compare the whole parameter, not just
    // the low word.
    for (uint32_t id : {2u, 0u, 0x10001u, 1000u}) {
        m.wParam = id;
        EXPECT_FALSE(CenteredDialogProc(nullptr, m)) << id;
    }
    m.type = plat::MsgType::Paint;
    EXPECT_FALSE(CenteredDialogProc(nullptr, m));
}

TEST(AboutTemplate, CarriesTheIconNameMakerAndOk) {
    const plat::DialogTemplate& t = AboutDialogTemplate();
    EXPECT_EQ(t.name, "AboutBox");
    EXPECT_EQ(t.caption, "About Glimmerly");
    EXPECT_EQ(t.width, 192);
    EXPECT_EQ(t.height, 79);
    // The controls are checked by index, so their order in the template matters as well as their
    // contents.
    ASSERT_EQ(t.controls.size(), 4u);
    EXPECT_EQ(t.controls[0].kind, plat::ControlKind::Icon);
    EXPECT_EQ(t.controls[0].iconId, kProgramIconId);
    EXPECT_EQ(t.controls[0].x, 8);
    EXPECT_EQ(t.controls[0].y, 4);
    EXPECT_EQ(t.controls[1].text, "Glimmerly 2.0");
    EXPECT_EQ(t.controls[1].x, 65);
    EXPECT_EQ(t.controls[1].y, 7);
    EXPECT_EQ(t.controls[2].text, "From Ostravine");
    EXPECT_EQ(t.controls[2].x, 27);
    EXPECT_EQ(t.controls[2].y, 34);
    EXPECT_EQ(t.controls[2].width, 138);
    EXPECT_EQ(t.controls[2].height, 23);
    EXPECT_EQ(t.controls[3].id, 1);
    EXPECT_EQ(t.controls[3].kind, plat::ControlKind::DefPushButton);
    EXPECT_EQ(t.controls[3].text, "OK");
    EXPECT_EQ(t.controls[3].x, 71);
    EXPECT_EQ(t.controls[3].y, 59);
    // No control may reach past the dialog's edge: the third one ends at 27 + 138 = 165 of 192
    // across and at 34 + 23 = 57 of 79 down, just above the button at 59.
    for (const plat::ControlSpec& c : t.controls) {
        EXPECT_LE(c.x + c.width, t.width) << c.text;
        EXPECT_LE(c.y + c.height, t.height) << c.text;
    }
}

TEST(HelpTemplate, ListsTheTenKeyCommandsInRowsThatDoNotOverlap) {
    const plat::DialogTemplate& t = HelpDialogTemplate();
    EXPECT_EQ(t.name, "Help");
    EXPECT_EQ(t.caption, "Key Commands for Glimmerly");
    EXPECT_EQ(t.width, 213);
    EXPECT_EQ(t.height, 178);
    // One button and ten pairs of labels: 1 + 2 * 10 = 21.
    ASSERT_EQ(t.controls.size(), 21u);
    const plat::ControlSpec& ok = t.controls[0];
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.kind, plat::ControlKind::DefPushButton);
    EXPECT_EQ(ok.x, 151);
    EXPECT_EQ(ok.y, 158);
    EXPECT_EQ(ok.width, 50);
    EXPECT_EQ(ok.height, 14);
    const char* rows[10][2] = {
        {"space", "- pause / continue"},   {"down arrow", "- next image"},
        {"up arrow", "- previous image"},  {"left arrow", "- slow down"},
        {"right arrow", "- speed up"},     {"0 through 9", "- seconds per image"},
        {"home", "- top of image list"},   {"?", "- show key commands"},
        {"tab", "- customize settings"},   {"esc", "- exit player"},
    };
    for (int i = 0; i < 10; ++i) {
        // Row i takes controls 1 + 2i and 2 + 2i, so the last pair is 19 and 20. Its top is 24 +
        // 12 * 9 = 132, and with at most 12 of height it ends by 144, clear of the button at 158.
        const plat::ControlSpec& key = t.controls[1 + 2 * i];
        const plat::ControlSpec& effect = t.controls[2 + 2 * i];
        EXPECT_EQ(key.text, rows[i][0]);
        EXPECT_EQ(effect.text, rows[i][1]);
        EXPECT_EQ(key.y, 24 + 12 * i);
        EXPECT_EQ(effect.y, 24 + 12 * i);
        EXPECT_EQ(key.x, 41);
        EXPECT_EQ(effect.x, 99);
        EXPECT_LE(key.x + key.width, effect.x);        // side by side
        EXPECT_LE(key.height, 12);                      // rows do not touch
        EXPECT_LE(effect.x + effect.width, t.width);
        EXPECT_EQ(key.kind, plat::ControlKind::Label);
    }
}

TEST(ProgramIcon, IsAnOpaqueSlideOnAClearGround) {
    uint32_t pixels[kProgramIconSize * kProgramIconSize];
    DrawProgramIcon(pixels, kProgramIconSize);
    // Pixels lie row by row from the top, with alpha in the highest byte, then red, green and blue
    // in the lowest.
    auto at = [&](int x, int y) { return pixels[y * kProgramIconSize + x]; };
    EXPECT_EQ(at(0, 31) >> 24, 0u);       // outside the mount: clear
    EXPECT_EQ(at(16, 28) >> 24, 255u);    // the frame
    EXPECT_EQ(at(16, 16) >> 24, 255u);    // the picture
    // The sky is blue, the sun warm.
    uint32_t sky = at(9, 8);
    // Only blue against red is compared, so the exact shades may change without breaking the test.
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF);
    uint32_t sun = at(20, 10);
    EXPECT_GT((sun >> 16) & 0xFF, sun & 0xFF);
    // Any size fills every pixel it is given and no more.
    uint32_t big[48 * 48 + 1];
    // A sentinel one past the 2304 pixels of a 48 by 48 icon; it would change if the drawing ran
    // over its end.
    big[48 * 48] = 0xDEADBEEF;
    DrawProgramIcon(big, 48);
    EXPECT_EQ(big[48 * 48], 0xDEADBEEFu);
    EXPECT_EQ(big[24 * 48 + 24] >> 24, 255u);
}

TEST_F(CenteredDialogsTest, TheIconIsRegisteredAsResource10000) {
    RegisterProgramIcon();
    const plat::Backend::Icon* icon = desk().FindIcon(kProgramIconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    uint32_t pixels[kProgramIconSize * kProgramIconSize];
    DrawProgramIcon(pixels, kProgramIconSize);
    // Compared with a fresh drawing, pixel for pixel and in length, so the drawing must give the
    // same result each time it is called.
    EXPECT_EQ(icon->pixels, std::vector<uint32_t>(std::begin(pixels), std::end(pixels)));
}

}  // namespace
