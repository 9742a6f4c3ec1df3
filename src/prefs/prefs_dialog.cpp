/*
 * Runs the Preferences dialog over one settings record. ShowPrefsDialog publishes the record
 * through gPrefsTarget and stays in plat::DialogBox while PrefsDialogProc handles the messages:
 * initialisation fills the controls from the record, and OK copies them back and may save them to
 * file. Both handlers reach the controls through gPrefsControls, so initialisation has to come
 * before OK. Cancel leaves the record alone, and the caller's two times are reloaded from it
 * however the dialog ended.
 */
#include "prefs/prefs_dialog.h"

#include <cstdio>

#include "foundation/error_alert.h"
#include "imaging/im_rect.h"
#include "prefs/numeric_scope.h"

CPrefs* gPrefsTarget = nullptr;
plat::Window gPrefsControls[8] = {};

namespace {

plat::Window gPrefsOwner = nullptr;

constexpr int kBoxChars = 64;  // a box's first line: at most 63 characters

// Control index in gPrefsControls.
constexpr int Slot(int id) { return id - kPrefsSecondsBox; }

ImRect ToImRect(const plat::WinRect& r) { return MakeRect(r.top, r.left, r.bottom, r.right); }

void CentreOnDesktop(plat::Window dialog) {
    ImRect frame = ToImRect(plat::GetWindowRect(plat::DesktopWindow()));
    ImRect r = ToImRect(plat::GetWindowRect(dialog));
    CentreVertically(r, frame);
    CentreHorizontally(r, frame);
    plat::MoveWindow(dialog, r.left, r.top, r.Width(), r.Height(), false);
}

void PutSeconds(plat::Window box, float seconds) {
    if (box == nullptr) {
        return;
    }
    char text[kBoxChars];
    {
        CNumericScope numeric;
        // The box holds one decimal: 7.26 is shown as 7.3, and an OK without edits then reads 7.3
        // back into the record.
        std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(seconds));
    }
    // Selecting the old text first makes the next call replace it instead of inserting beside it;
    // 1000 is far beyond the 63 characters the box text can have here.
    plat::EditSetSelection(box, 0, 1000);
    plat::EditReplaceSelection(box, text);
}

void GetLine(plat::Window box, char (&text)[kBoxChars]) {
    // A missing box yields an empty text, which ParseSeconds rejects, so the setting keeps its
    // value.
    text[0] = '\0';
    if (box == nullptr) {
        return;
    }
    int count = plat::EditGetLine(box, 0, text, kBoxChars);
    if (count < 0) {
        count = 0;
    }
    // The returned count marks the end of the text. A count of 64 would fill the array, so the
    // terminator then goes to index 63 over the last character.
    text[count < kBoxChars ? count : kBoxChars - 1] = '\0';
}

void SetCheck(int id, uint8_t value) {
    plat::Window box = gPrefsControls[Slot(id)];
    if (box != nullptr) {
        plat::ButtonSetCheck(box, value);
    }
}

// A missing control reads as 0 and any non-zero state becomes 1, so the record receives only 0 or
// 1.
uint8_t GetCheck(int id) {
    plat::Window box = gPrefsControls[Slot(id)];
    return (box != nullptr && plat::ButtonGetCheck(box) != 0) ? 1 : 0;
}

bool OnInit(plat::Window dialog) {
    CentreOnDesktop(dialog);
    // The ids must stay consecutive: 1000 to 1007 map to slots 0 to 7, and a further id needs a
    // larger gPrefsControls.
    for (int id = kPrefsSecondsBox; id <= kPrefsRememberSettings; ++id) {
        gPrefsControls[Slot(id)] = plat::GetDialogItem(dialog, id);
    }
    CPrefs* prefs = gPrefsTarget;
    // Without a usable record the dialog still opens, with its controls unfilled; OnOk tests the
    // same condition, so only Cancel closes it then.
    if (prefs != nullptr && prefs->ok) {
        PutSeconds(gPrefsControls[Slot(kPrefsSecondsBox)], prefs->secondsPerImage);
        PutSeconds(gPrefsControls[Slot(kPrefsFadeBox)], prefs->fadeSeconds);
        SetCheck(kPrefsFadeOn, prefs->fadeOn);
        SetCheck(kPrefsShowFileNames, prefs->showFileNames);
        SetCheck(kPrefsUpScaleSmall, prefs->upScaleSmall);
        SetCheck(kPrefsDownScaleLarge, prefs->downScaleLarge);
        SetCheck(kPrefsMoviesDoubleSized, prefs->moviesDoubleSized);
        SetCheck(kPrefsRememberSettings, prefs->rememberSettings);
    }
    return true;  // the system focuses the first tab stop
}

bool OnOk(plat::Window dialog) {
    CPrefs* prefs = gPrefsTarget;
    if (prefs == nullptr || !prefs->ok) {
        return true;  // nothing to edit: stay open
    }
    prefs->fadeOn = GetCheck(kPrefsFadeOn);
    prefs->showFileNames = GetCheck(kPrefsShowFileNames);
    prefs->upScaleSmall = GetCheck(kPrefsUpScaleSmall);
    prefs->downScaleLarge = GetCheck(kPrefsDownScaleLarge);
    prefs->moviesDoubleSized = GetCheck(kPrefsMoviesDoubleSized);
    prefs->rememberSettings = GetCheck(kPrefsRememberSettings);

    char seconds[kBoxChars];
    char fade[kBoxChars];
    GetLine(gPrefsControls[Slot(kPrefsSecondsBox)], seconds);
    GetLine(gPrefsControls[Slot(kPrefsFadeBox)], fade);
    // A rejected text leaves the field as it was; out-of-range values are
    // clamped. Neither refuses the OK.
    ParseSeconds(prefs->secondsPerImage, seconds, 0.0f, 1000.0f);
    ParseSeconds(prefs->fadeSeconds, fade, 0.0f, 100.0f);

    // The tick just read from the dialog decides, not the earlier setting: clearing it keeps this
    // OK from writing the file.
    if (prefs->rememberSettings) {
        prefs->WriteToFile();  // a failed save is silent; the settings stay in force
    }
    plat::EndDialog(dialog, 1);
    return false;
}

}  // namespace

void SetPrefsDialogOwner(plat::Window owner) { gPrefsOwner = owner; }

bool PrefsDialogProc(plat::Window dialog, const plat::Message& message) {
    switch (message.type) {
    case plat::MsgType::InitDialog:
        return OnInit(dialog);
    case plat::MsgType::Command:
        // 1 and 2 are the ids of the template's OK and Cancel buttons.
        if (message.wParam == 1) {
            return OnOk(dialog);
        }
        if (message.wParam == 2) {
            plat::EndDialog(dialog, 2);
        }
        return false;
    default:
        return false;
    }
}

void ShowPrefsDialog(float& timerSecondsPerImage, float& timerFadeSeconds, CPrefs& prefs) {
    // One at a time: a second dialog would take over gPrefsControls, and the
    // first one's OK would then read controls that are gone.
    static bool dialogUp = false;
    if (dialogUp) {
        return;
    }
    dialogUp = true;
    // Set before DialogBox, because OnInit reads the target while that call is running.
    gPrefsTarget = &prefs;
    // -1 means the dialog could not be created; it cannot be confused with the 1 or 2 given to
    // EndDialog.
    if (plat::DialogBox(PrefsDialogTemplate(), gPrefsOwner, PrefsDialogProc) == -1) {
        ShowErrorMessage(gPrefsOwner, "Prefs Dialog Creation Error!");
    }
    dialogUp = false;
    // OK, Cancel or failure: the timer runs at the record's pace from now on.
    timerSecondsPerImage = prefs.secondsPerImage;
    timerFadeSeconds = prefs.fadeSeconds;
}
