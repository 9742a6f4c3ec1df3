/*
 * Creates the one pop-up menu that the main and image windows share, tracks it where the user
 * clicked, and runs the chosen item on the global player. BuildPopupMenu must have succeeded
 * before tracking has any effect. Most items change the slide timer, as the image window's keys
 * do.
 */
#include "app/popup_menu.h"

#include "app/globals.h"
#include "app/show_controls.h"
#include "player/player.h"
#include "player/slide_timer.h"

bool BuildPopupMenu() {
    gPopupMenu = plat::CreatePopupMenu({
        {kPopForward, "Forward"},
        {kPopBack, "Back"},
        {kPopPause, "Pause"},
        {kPopResume, "Resume"},
        {kPopSlowDown, "Slow Down"},
        {kPopSpeedUp, "Speed Up"},
        {kPopFirstImage, "First Image"},
        {kPopCustomize, "Customize"},
        {kPopStopPlayer, "Stop Player"},
    });
    return gPopupMenu != nullptr;
}

void DoPopupCommand(uint32_t id) {
    // Stop Player needs no slide timer: a show with nothing to show must
    // still be able to end.
    if (id == kPopStopPlayer) {
        plat::PostQuit(0);
        return;
    }
    if (gPlayer == nullptr || gPlayer->slideTimer == nullptr) {
        return;
    }
    CSlideTimer& timer = *gPlayer->slideTimer;
    switch (id) {
    case kPopForward:
        timer.Advance();
        return;
    case kPopBack:
        timer.StepBack();
        return;
    case kPopPause:
        // Pause and Resume set a fixed state, so choosing either one twice changes nothing more.
        timer.paused = 1;
        return;
    case kPopResume:
        timer.paused = 0;
        return;
    case kPopSlowDown:
        timer.SlowDown();
        return;
    case kPopSpeedUp:
        timer.SpeedUp();
        return;
    case kPopFirstImage:
        timer.GoFirst();
        return;
    case kPopCustomize:
        CustomizeSettings(*gPlayer);
        return;
    default:
        return;
    }
}

void TrackSharedPopup(plat::Window window, plat::WinPoint clientPoint) {
    if (gPopupMenu == nullptr) {
        return;
    }
    // Mouse messages carry client coordinates, while the menu is placed in screen coordinates.
    const plat::WinPoint screenPoint = plat::ClientToScreen(window, clientPoint);
    const uint32_t chosen = plat::TrackPopupMenu(gPopupMenu, screenPoint, window);
    // Item ids start at 1, which leaves 0 free to mean that nothing was chosen.
    if (chosen > 0) {
        DoPopupCommand(chosen);
    }
}
