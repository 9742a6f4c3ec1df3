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
        // Keys belong to the image window whenever the program comes back.
        if (gPlayer != nullptr && gPlayer->imageWindow != nullptr) {
            plat::SetFocus(gPlayer->imageWindow);
        }
        return result;
    }
    case plat::MsgType::Create:
    case plat::MsgType::KeyDown:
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
