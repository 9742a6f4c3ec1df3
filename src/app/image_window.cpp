/*
 * Turns the image window's messages into actions on the player stored as its user data. Timer
 * messages drive the show through Tick, keys and left clicks act on the player's slide timer, and
 * a right click opens the shared pop-up menu. Painting only copies the already composed screen
 * image.
 */
#include "app/image_window.h"

#include "app/globals.h"
#include "app/popup_menu.h"
#include "app/show_controls.h"
#include "imaging/image.h"
#include "player/player.h"
#include "player/slide_timer.h"

namespace {

void PaintScreenImage(plat::Window window, CPlayer* player) {
    plat::DrawContext dc = plat::BeginPaint(window);
    // Painting always comes from the composed screen image, so a window
    // uncovered by a dialog is restored without decoding the file again.
    if (player != nullptr && player->screenImage != nullptr && dc != nullptr) {
        player->screenImage->Draw(dc);
    }
    // Reached even when there was nothing to draw, so each BeginPaint has its EndPaint.
    plat::EndPaint(window, dc);
}

}  // namespace

void OnKey(CPlayer& player, int key) {
    CSlideTimer* timer = player.slideTimer;
    if (timer == nullptr) {
        return;
    }
    // Only the low byte of the key code counts. It is compared as an
    // unsigned byte so that the /? key (191) is recognised.
    const int code = key & 0xFF;
    // Digits set the pace directly: 7 gives 7.0 seconds, and 0 is accepted and gives 0.0.
    if (code >= plat::vk::Digit(0) && code <= plat::vk::Digit(9)) {
        timer->secondsPerImage = static_cast<float>(code - plat::vk::Digit(0));
        return;
    }
    switch (code) {
    case plat::vk::kTab:
        CustomizeSettings(player);
        return;
    case plat::vk::kEscape:
    case plat::vk::kF2:
        // The show is switched off before the quit is posted, so the flag is already clear while
        // the loop winds down.
        timer->showEnabled = 0;
        plat::PostQuit(0);
        return;
    case plat::vk::kSpace:
        // A toggle, unlike the pop-up menu's separate Pause and Resume; any nonzero value becomes
        // 0.
        timer->paused = timer->paused ? 0 : 1;
        return;
    case plat::vk::kHome:
        timer->GoFirst();
        return;
    case plat::vk::kLeft:
        timer->SlowDown();
        return;
    case plat::vk::kUp:
        timer->StepBack();
        return;
    case plat::vk::kRight:
        timer->SpeedUp();
        return;
    case plat::vk::kDown:
        timer->Advance();
        return;
    case plat::vk::kOem2:
        ShowKeyCommands(player);
        return;
    default:
        return;
    }
}

void OnClick(CPlayer& player) {
    if (player.slideTimer != nullptr) {
        player.slideTimer->Advance();
    }
}

intptr_t ImageWindowProc(plat::Window window, const plat::Message& message) {
    // May be null, so the branches that use the player check it first; a null player still gets
    // its paint cycle.
    CPlayer* player = static_cast<CPlayer*>(plat::GetUserData(window));
    switch (message.type) {
    case plat::MsgType::Timer:
        if (player == nullptr) {
            return 0;
        }
        // The timer is set again on every tick, and before Tick, so the request does not wait for
        // the work of showing an image.
        plat::SetTimer(window, kShowTimerId, kShowTimerPeriodMs);
        player->Tick();
        return 0;
    case plat::MsgType::Paint:
        PaintScreenImage(window, player);
        return plat::DefaultWindowProc(window, message);
    case plat::MsgType::KeyDown:
        if (player != nullptr) {
            OnKey(*player, static_cast<int>(message.wParam));
        }
        return 0;
    case plat::MsgType::LButtonDown:
        if (player != nullptr) {
            OnClick(*player);
        }
        return 0;
    case plat::MsgType::RButtonDown:
        if (player != nullptr) {
            // The chosen item runs on gPlayer, not on the player taken from this window's user
            // data.
            TrackSharedPopup(window, message.point);
        }
        return 0;
    default:
        return plat::DefaultWindowProc(window, message);
    }
}
