#include "app/startup.h"

#include <new>

#include "app/globals.h"
#include "foundation/error_alert.h"
#include "app/image_window.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "app/program_icon.h"
#include "app/resources.h"
#include "app/unpack_failure.h"
#include "foundation/app_utils.h"
#include "player/main_window_frame.h"
#include "player/player.h"
#include "prefs/prefs_dialog.h"
#include "readers/importer.h"

namespace {

constexpr const char* kMainClassName = "GlimmerlyClass";


void DeleteGlobals() {
    delete gAppUtils;
    gAppUtils = nullptr;
    // The image window outlives the loop; it must not reach a deleted player
    // if anything still delivers to it.
    if (gPlayer != nullptr && gPlayer->imageWindow != nullptr) {
        plat::KillTimer(gPlayer->imageWindow, 0);
        plat::SetUserData(gPlayer->imageWindow, nullptr);
    }
    delete gPlayer;
    gPlayer = nullptr;
}

plat::Window CreateMainWindow(const plat::WinRect& desktop) {
    plat::WindowSpec spec;
    spec.className = kMainClassName;
    spec.title = "Glimmerly";
    spec.caption = true;
    spec.visible = false;
    spec.menuBar = gMainMenu;
    spec.iconId = kProgramIconId;
    // The frame, caption and menu bar lie above and beside the screen so that
    // the client area covers it, whatever their sizes on this desktop.
    const plat::WinRect place = CoveringWindowRect(desktop, plat::CaptionFrameMetrics());
    spec.x = place.left;
    spec.y = place.top;
    spec.width = place.Width();
    spec.height = place.Height();
    return plat::CreateWindow(spec);
}

}  // namespace

bool InitializeApp() {
    // A new run starts from nothing, even when an earlier one (a test) left
    // handles of a desktop that no longer exists.
    gMainWindow = nullptr;
    gMainMenu = nullptr;
    gPopupMenu = nullptr;

    const plat::WinRect desktop = plat::GetWindowRect(plat::DesktopWindow());

    gAppUtils = new (std::nothrow) CAppUtils("Glimmerly", gInstance);
    if (gAppUtils == nullptr) {
        return false;
    }
    gMainMenu = LoadMenuResource(kMainMenuId);
    RegisterProgramIcon();
    if (!plat::RegisterWindowClass(kMainClassName, MainWindowProc) ||
        !plat::RegisterWindowClass(kImageWindowClass, ImageWindowProc)) {
        return false;
    }
    gMainWindow = CreateMainWindow(desktop);
    if (gMainWindow == nullptr) {
        return false;
    }
    SetPrefsDialogOwner(gMainWindow);
    plat::SetUserData(gMainWindow, nullptr);
    plat::SetFocus(gMainWindow);
    plat::ShowWindow(gMainWindow);

    BuildPopupMenu();

    gPlayer = new (std::nothrow) CPlayer();
    if (gPlayer == nullptr || !gPlayer->ok) {
        return false;
    }
    // A show that cannot start still runs the loop: the screen stays black
    // and Ctrl+Q ends it.
    (void)gPlayer->Start(gMainWindow);
    return true;
}

int GlimmerlyMain() {
    gInstance = nullptr;
    StartQuickTime();

    if (!InitializeApp()) {
        ShowErrorMessage(gMainWindow, "MDI: InitializeApp failure!");
        // Give back what was made before the failure.
        StopQuickTime();
        DeleteGlobals();
        return 0;
    }

    if (gPlayer->unpackFailure != resOK) {
        // A show whose pictures never reached the disk has nothing to play:
        // say why and end, rather than a black screen that says nothing.
        ReportUnpackFailure(gPlayer->unpackFailure);
        StopQuickTime();
        DeleteGlobals();
        return 2;
    }

    plat::AccelTable accelerators = LoadAcceleratorResource(kAccelTableId);
    if (accelerators == nullptr) {
        ShowErrorMessage(gMainWindow, "MDI: Load Accel failure!");
    }

    plat::Message message;
    int exitCode = 0;
    while (plat::GetMessage(message, &exitCode)) {
        // Accelerators go to the main window whichever window has the focus.
        if (accelerators != nullptr &&
            plat::TranslateAccelerator(gMainWindow, accelerators, message)) {
            continue;
        }
        plat::DispatchMessage(message);
    }

    StopQuickTime();
    DeleteGlobals();
    return 1;
}
