/*
 * Lays out the key list as a dialog template and shows it over the main window. A table of key and
 * effect texts drives the layout, so a new key needs only a new row as long as the dialog has
 * room. The template is built once and reused.
 */
#include "app/help_dialog.h"

#include "app/centered_dialog.h"
#include "app/globals.h"
#include "foundation/error_alert.h"

namespace {

struct KeyRow {
    const char* key;
    const char* effect;
};

// The image window's key commands, in the order the dialog lists them.
constexpr KeyRow kKeyRows[] = {
    {"space", "- pause / continue"},
    {"down arrow", "- next image"},
    {"up arrow", "- previous image"},
    {"left arrow", "- slow down"},
    {"right arrow", "- speed up"},
    {"0 through 9", "- seconds per image"},
    {"home", "- top of image list"},
    {"?", "- show key commands"},
    {"tab", "- customize settings"},
    {"esc", "- exit player"},
};

plat::DialogTemplate MakeHelpTemplate() {
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.name = "Help";
    t.caption = "Key Commands for Glimmerly";
    t.width = 213;
    t.height = 178;
    // Id 1 is what CenteredDialogProc closes on.
    t.controls.push_back({1, ControlKind::DefPushButton, "OK", 151, 158, 50, 14, 0});
    // Row n sits at 24 + 12n: the tenth is at 132 and ends at 140, above the button at 158. An
    // eleventh would still fit, but a twelfth at 156 would run into the button.
    int y = 24;
    for (const KeyRow& row : kKeyRows) {
        t.controls.push_back({-1, ControlKind::Label, row.key, 41, y, 55, 8, 0});
        t.controls.push_back({-1, ControlKind::Label, row.effect, 99, y, 100, 8, 0});
        y += 12;
    }
    return t;
}

}  // namespace

const plat::DialogTemplate& HelpDialogTemplate() {
    static const plat::DialogTemplate helpTemplate = MakeHelpTemplate();
    return helpTemplate;
}

void ShowHelpDialog() {
    if (plat::DialogBox(HelpDialogTemplate(), gMainWindow, CenteredDialogProc) == -1) {
        ShowErrorMessage(gMainWindow, "Help Dialog Creation Error!");
    }
}
