/*
 * Runs a modal command for the player and then gives the keyboard focus to the image window.
 * FocusImageWindow skips a window that does not exist, so either command can run before one is
 * made.
 */
#include "app/show_controls.h"

#include "app/help_dialog.h"
#include "player/player.h"
#include "player/slide_timer.h"
#include "prefs/prefs_dialog.h"

namespace {

void FocusImageWindow(CPlayer& player) {
    if (player.imageWindow != nullptr) {
        plat::SetFocus(player.imageWindow);
    }
}

}  // namespace

void CustomizeSettings(CPlayer& player) {
    if (player.slideTimer == nullptr) {
        return;
    }
    // The dialog gets the slide timer's own fields and the player's settings, which is why a
    // missing timer has to end the command first.
    ShowPrefsDialog(player.slideTimer->secondsPerImage, player.slideTimer->fadeSeconds,
                    player.prefs);
    FocusImageWindow(player);
}

void ShowKeyCommands(CPlayer& player) {
    ShowHelpDialog();
    FocusImageWindow(player);
}
