#include "prefs/prefs_dialog.h"

namespace {

plat::DialogTemplate MakePrefsTemplate() {
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.name = "Prefs";
    t.caption = "Glimmerly Preferences";
    t.width = 266;
    t.height = 158;
    t.fontName = "MS Sans Serif";
    t.fontPoints = 8;
    // Template order is tab order. Cancel is a plain push button so that
    // OK stays the one default button (Enter means OK). Backends whose font
    // runs wider than the one the layout was drawn for widen the dialog unit.
    t.controls = {
        {1, ControlKind::DefPushButton, "OK", 206, 138, 50, 14, 0},
        {2, ControlKind::PushButton, "Cancel", 141, 138, 50, 14, 0},
        {-1, ControlKind::Label, "Show Images for", 21, 10, 57, 8, 0},
        {kPrefsSecondsBox, ControlKind::Edit, "", 79, 8, 28, 14, 0},
        {-1, ControlKind::Label, "seconds", 111, 10, 27, 8, 0},
        {kPrefsFadeBox, ControlKind::Edit, "", 79, 26, 28, 14, 0},
        {-1, ControlKind::Label, "seconds", 112, 28, 27, 8, 0},
        {kPrefsFadeOn, ControlKind::CheckBox, "Fade for", 36, 28, 40, 10, 0},
        {kPrefsShowFileNames, ControlKind::CheckBox, "Show file names", 36, 47, 67, 10, 0},
        {kPrefsUpScaleSmall, ControlKind::CheckBox, "Up scale small images to fit screen", 36, 65, 124, 10, 0},
        {kPrefsDownScaleLarge, ControlKind::CheckBox, "Down scale large images to fit screen", 36, 84, 133, 10, 0},
        {kPrefsMoviesDoubleSized, ControlKind::CheckBox, "Play movies double-sized", 36, 104, 95, 10, 0},
        {kPrefsRememberSettings, ControlKind::CheckBox, "Remember settings", 36, 136, 76, 10, 0},
    };
    return t;
}

}  // namespace

const plat::DialogTemplate& PrefsDialogTemplate() {
    static const plat::DialogTemplate prefsTemplate = MakePrefsTemplate();
    return prefsTemplate;
}
