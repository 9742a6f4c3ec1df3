#include "app/main_window.h"

#include "app/globals.h"
#include "app/main_commands.h"
#include "app/popup_menu.h"
#include "player/player.h"

intptr_t MainWindowProc(plat::Window window, const plat::Message& message) {
    switch (message.type) {
    case plat::MsgType::Destroy:
        plat::PostQuit(0);
        return 0;
    case plat::MsgType::Activate: {
        const intptr_t result = plat::DefaultWindowProc(window, message);
        // Keys belong to the image window whenever the program comes back;
        // taking the focus while going away would pull the program forward
        // again under some window managers.
        if (message.wParam != 0 && gPlayer != nullptr && gPlayer->imageWindow != nullptr) {
            plat::SetFocus(gPlayer->imageWindow);
        }
        return result;
    }
    case plat::MsgType::KeyDown:
        // Keys that reach the main window are ignored, but for Esc when
        // there is no picture to show: the black screen must not hold the
        // user until Ctrl+Q.
        if ((message.wParam & 0xFF) == plat::vk::kEscape &&
            (gPlayer == nullptr || gPlayer->imageWindow == nullptr)) {
            plat::PostQuit(0);
        }
        return 0;
    case plat::MsgType::Create:
        return 0;
    case plat::MsgType::RButtonDown:
        TrackSharedPopup(window, message.point);
        return 0;
    case plat::MsgType::Command:
        DoMainCommand(message.wParam & 0xFFFF);
        return 0;
    default:
        return plat::DefaultWindowProc(window, message);
    }
}
