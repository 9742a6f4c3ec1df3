#pragma once

#include "platform/platform.h"
#include "prefs/prefs.h"

// The Preferences dialog ("Prefs"): edits a settings record while the show
// runs. The prefs layer knows nothing of the player or the app's windows:
// the caller hands in its slide timer's two times, and the app names the
// dialog's owner once at start-up with SetPrefsDialogOwner.

// Control ids of the template.
constexpr int kPrefsSecondsBox = 1000;
constexpr int kPrefsFadeBox = 1001;
constexpr int kPrefsFadeOn = 1002;
constexpr int kPrefsShowFileNames = 1003;
constexpr int kPrefsUpScaleSmall = 1004;
constexpr int kPrefsDownScaleLarge = 1005;
constexpr int kPrefsMoviesDoubleSized = 1006;
constexpr int kPrefsRememberSettings = 1007;

// The record the open dialog edits; keeps pointing at it after the dialog.
extern CPrefs* gPrefsTarget;
// Controls 1000..1007, fetched when the dialog initialises.
extern plat::Window gPrefsControls[8];

// The window that owns the dialog and its failure message (the main
// window); null until set, which gives an unowned dialog.
void SetPrefsDialogOwner(plat::Window owner);

// Runs the dialog to its end. Whatever the outcome (OK, Cancel, or a dialog
// that could not be created) the two times are then set from the record.
// While a Prefs dialog is up, a second call does nothing at all.
void ShowPrefsDialog(float& timerSecondsPerImage, float& timerFadeSeconds, CPrefs& prefs);

bool PrefsDialogProc(plat::Window dialog, const plat::Message& message);

// Reads one number of seconds typed into a box. Out-of-range values (and
// NaN) set `out` to the nearer bound and return false; text that holds no
// number, or any character other than digits, '.' and '-', returns false
// and leaves `out` untouched. Bounds are inclusive.
bool ParseSeconds(float& out, const char* text, float lowest, float highest);

// The "Prefs" template: 266 x 158 dialog units.
const plat::DialogTemplate& PrefsDialogTemplate();
