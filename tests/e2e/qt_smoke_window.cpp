// A small program on the desktop backend for the end-to-end smoke test.
//
//   glimmerly_qt_smoke window   the main window as the player makes it, its
//                               image window filled with four colour
//                               quadrants; prints "ready", then every key
//                               down as "key N" and accelerator commands as
//                               "command N"; the ready line tells whether
//                               Shift is held, C whether Caps Lock is on.
//                               P moves the window back up (as Play does);
//                               Ctrl+Q quits.
//   glimmerly_qt_smoke dialog   a Prefs-like dialog from a template, centred;
//                               prints "result N" when it ends.

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"

namespace {

// Puts a full-screen window or a dialog on the Qt backend and reports on standard output what
// reaches it, for a test that watches from outside. RunWindow makes the main window, fills the
// shared picture to fit its client area, adds the image window and then runs the loop. ImageProc
// repaints from that picture and reports keys, while MainProc reports commands and hands the focus
// on. The window procedures get no context of their own, so the handles, size and picture are
// globals that must be set before the image window can paint. RunDialog needs none of them.
plat::Window gMain = nullptr;
plat::Window gImage = nullptr;
// One 0xRRGGBB value per pixel, rows from the top, gWidth * gHeight in all with no padding between
// rows.
std::vector<uint32_t> gPicture;
int32_t gWidth = 0, gHeight = 0;

uint32_t QuadrantColour(int32_t x, int32_t y) {
    // Halves round down, so an odd pixel goes to the right or the bottom: with a width of 5, x = 0
    // and 1 are left and 2 to 4 are right.
    const bool left = x < gWidth / 2, top = y < gHeight / 2;
    return top ? (left ? 0xFF0000u : 0x00FF00u) : (left ? 0x0000FFu : 0xFFFF00u);
}

void DrawPicture(plat::DrawContext dc) {
    // Row by row, as the reveal draws.
    for (int32_t y = 0; y < gHeight; ++y) {
        // The last argument is the length of a row in bytes, four for each pixel.
        plat::DrawRows(dc, 0, y, gWidth, 1,
                       reinterpret_cast<const uint8_t*>(&gPicture[static_cast<size_t>(y) * gWidth]),
                       gWidth * 4);
    }
}

intptr_t ImageProc(plat::Window window, const plat::Message& m) {
    switch (m.type) {
    case plat::MsgType::Paint: {
        plat::DrawContext dc = plat::BeginPaint(window);
        DrawPicture(dc);
        plat::EndPaint(window, dc);
        return plat::DefaultWindowProc(window, m);
    }
    case plat::MsgType::KeyDown:
        std::printf("key %u\n", m.wParam);
        // Output to a pipe is normally held back until a buffer fills, so without the flush a test
        // waiting for this line would not see it in time.
        std::fflush(stdout);
        if (m.wParam == 'C') {
            std::printf("caps %d\n", plat::KeyToggled(plat::vk::kCapital) ? 1 : 0);
            std::fflush(stdout);
        }
        if (m.wParam == 'P') {
            const plat::WinRect r = plat::GetWindowRect(gMain);
            plat::MoveWindow(gMain, r.left, r.top - 40, r.Width(), r.Height(), false);
            // The top is read back from the backend instead of computed, so the line tells where
            // the window really went.
            std::printf("moved %d\n", plat::GetWindowRect(gMain).top);
            std::fflush(stdout);
        }
        return 0;
    default:
        return plat::DefaultWindowProc(window, m);
    }
}

intptr_t MainProc(plat::Window window, const plat::Message& m) {
    switch (m.type) {
    case plat::MsgType::Command:
        std::printf("command %u\n", m.wParam);
        std::fflush(stdout);
        if (m.wParam == 40002) {
            plat::PostQuit(0);
        }
        return 0;
    case plat::MsgType::Activate:
        // Activation can arrive while the main window is still being created, before there is an
        // image window. Later it passes the focus on, because key presses are reported only by
        // ImageProc.
        if (m.wParam != 0 && gImage != nullptr) {
            plat::SetFocus(gImage);
        }
        return 0;
    case plat::MsgType::Destroy:
        plat::PostQuit(0);
        return 0;
    default:
        return plat::DefaultWindowProc(window, m);
    }
}

int RunWindow() {
    const plat::WinRect screen = plat::ScreenRect();
    plat::WindowSpec spec;
    spec.className = "GlimmerlyClass";
    spec.title = "Glimmerly";
    spec.proc = MainProc;
    spec.caption = true;
    spec.menuBar = plat::CreateMenuBar({{"&File", {{40010, "&Play"}, {0, ""}, {40002, "&Exit\tCtrl+Q"}}},
                                        {"&Community", {{40007, "&About"}}}});
    // The frame hangs off the screen by 4 on the left and right and by 44 at the top: a 1024 x 768
    // screen gives a window at (-4, -44) of 1032 x 812.
    spec.x = screen.left - 4;
    spec.y = screen.top - 44;
    spec.width = screen.Width() + 8;
    spec.height = screen.Height() + 44;
    gMain = plat::CreateWindow(spec);
    if (gMain == nullptr) {
        return 3;
    }
    // Measured rather than assumed, since the backend decides how much of the window its frame
    // takes.
    const plat::WinRect client = plat::GetClientRect(gMain);
    gWidth = client.Width();
    gHeight = client.Height();
    gPicture.resize(static_cast<size_t>(gWidth) * gHeight);
    for (int32_t y = 0; y < gHeight; ++y) {
        for (int32_t x = 0; x < gWidth; ++x) {
            gPicture[static_cast<size_t>(y) * gWidth + x] = QuadrantColour(x, y);
        }
    }
    plat::WindowSpec child;
    child.className = "ImageClass";
    child.proc = ImageProc;
    child.parent = gMain;
    child.child = true;
    child.width = gWidth;
    child.height = gHeight;
    gImage = plat::CreateWindow(child);
    if (gImage == nullptr) {
        return 3;
    }
    plat::SetFocus(gImage);
    // Drawn at once instead of waiting for a Paint message, so that the picture has been drawn
    // before the ready line is printed.
    plat::DrawContext dc = plat::GetDrawContext(gImage);
    DrawPicture(dc);
    plat::ReleaseDrawContext(gImage, dc);
    const plat::WinRect r = plat::GetWindowRect(gMain);
    std::printf("ready %d %d %d %d client %d %d shift %d\n", r.left, r.top, r.Width(), r.Height(),
                gWidth, gHeight, plat::KeyDownNow(plat::vk::kShift) ? 1 : 0);
    std::fflush(stdout);

    plat::AccelTable accel = plat::CreateAcceleratorTable({{'Q', 40002}});
    plat::Message message;
    int code = 0;
    while (plat::GetMessage(message, &code)) {
        // Ctrl+Q is used up here and reaches MainProc as command 40002. Dispatching it as well
        // would also report it as a key.
        if (!plat::TranslateAccelerator(gMain, accel, message)) {
            plat::DispatchMessage(message);
        }
    }
    return code;
}

bool CentredProc(plat::Window dialog, const plat::Message& m) {
    if (m.type == plat::MsgType::InitDialog) {
        const plat::WinRect desk = plat::GetWindowRect(plat::DesktopWindow());
        const plat::WinRect r = plat::GetWindowRect(dialog);
        // Half the desktop less half the dialog: on a desktop 1024 wide, a dialog 400 wide goes to
        // 512 - 200 = 312.
        plat::MoveWindow(dialog, desk.left + (desk.Width() / 2 - r.Width() / 2),
                         desk.top + (desk.Height() / 2 - r.Height() / 2), r.Width(), r.Height(), false);
        // Selecting up to 1000 characters covers whatever the field holds, so the replacement
        // becomes its whole text.
        plat::EditSetSelection(plat::GetDialogItem(dialog, 1000), 0, 1000);
        plat::EditReplaceSelection(plat::GetDialogItem(dialog, 1000), "5.0");
        plat::EditSetSelection(plat::GetDialogItem(dialog, 1001), 0, 1000);
        plat::EditReplaceSelection(plat::GetDialogItem(dialog, 1001), "2.0");
        plat::ButtonSetCheck(plat::GetDialogItem(dialog, 1002), 1);
        plat::ButtonSetCheck(plat::GetDialogItem(dialog, 1005), 1);
        return true;
    }
    if (m.type == plat::MsgType::Command && (m.wParam == 1 || m.wParam == 2)) {
        // The button's id becomes the dialog's result: 1 for OK, 2 for Cancel.
        plat::EndDialog(dialog, m.wParam);
    }
    return false;
}

int RunDialog() {
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.name = "Prefs";
    t.caption = "Glimmerly Preferences";
    t.width = 266;
    t.height = 158;
    // Ids 1, 2, 1000 to 1002 and 1005 are the ones CentredProc uses and must match it. Labels
    // share -1 because nothing looks them up.
    t.controls = {
        {1, ControlKind::DefPushButton, "OK", 206, 138, 50, 14},
        {2, ControlKind::DefPushButton, "Cancel", 141, 138, 50, 14},
        {-1, ControlKind::Label, "Show Images for", 21, 10, 57, 8},
        {1000, ControlKind::Edit, "", 79, 8, 28, 14},
        {-1, ControlKind::Label, "seconds", 111, 10, 27, 8},
        {1001, ControlKind::Edit, "", 79, 26, 28, 14},
        {-1, ControlKind::Label, "seconds", 112, 28, 27, 8},
        {1002, ControlKind::CheckBox, "Fade for", 36, 28, 40, 10},
        {1003, ControlKind::CheckBox, "Show file names", 36, 47, 67, 10},
        {1004, ControlKind::CheckBox, "Up scale small images to fit screen", 36, 65, 124, 10},
        {1005, ControlKind::CheckBox, "Down scale large images to fit screen", 36, 84, 133, 10},
        {1006, ControlKind::CheckBox, "Play movies double-sized", 36, 104, 95, 10},
        {1007, ControlKind::CheckBox, "Remember settings", 36, 136, 76, 10},
    };
    const intptr_t result = plat::DialogBox(t, nullptr, CentredProc);
    std::printf("result %ld\n", static_cast<long>(result));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but "dialog", including no argument at all, runs the window.
    const bool dialog = argc > 1 && std::strcmp(argv[1], "dialog") == 0;
    // Held here until main returns, so the backend outlives the windows and the loop that run on
    // it.
    std::unique_ptr<plat::Backend> backend = CreateQtBackend(argc, argv);
    if (!backend) {
        std::fprintf(stderr, "glimmerly_qt_smoke: no display\n");
        return 2;
    }
    return dialog ? RunDialog() : RunWindow();
}
