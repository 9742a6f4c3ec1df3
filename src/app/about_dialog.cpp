/*
 * Builds the About box from a template made in code and runs it over the main window. The layout
 * is data only; centring and closing are left to the dialog procedure shared with Help.
 */
#include "app/about_dialog.h"

#include "app/centered_dialog.h"
#include "app/globals.h"
#include "foundation/error_alert.h"
#include "app/resources.h"

namespace {

plat::DialogTemplate MakeAboutTemplate() {
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.name = "AboutBox";
    t.caption = "About Glimmerly";
    t.width = 192;
    t.height = 79;
    // The button's id 1 is the command CenteredDialogProc closes on; with another id, OK would do
    // nothing.
    t.controls = {
        // 21 x 20 units hold a 32-pixel icon at the template's font.
        {-1, ControlKind::Icon, "", 8, 4, 21, 20, kProgramIconId},
        {-1, ControlKind::Label, "Glimmerly 2.0", 65, 7, 80, 8, 0},
        {-1, ControlKind::Label, "From Ostravine", 27, 34, 138, 23, 0},
        {1, ControlKind::DefPushButton, "OK", 71, 59, 50, 14, 0},
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& AboutDialogTemplate() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const plat::DialogTemplate aboutTemplate = MakeAboutTemplate();
    return aboutTemplate;
}

void ShowAboutDialog() {
    if (plat::DialogBox(AboutDialogTemplate(), gMainWindow, CenteredDialogProc) == -1) {
        ShowErrorMessage(gMainWindow, "About Dialog Creation Error!");
    }
}
