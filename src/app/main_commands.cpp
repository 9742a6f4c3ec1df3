#include "app/main_commands.h"

#include "app/globals.h"
#include "app/resources.h"
#include "player/player.h"
#include "player/slide_timer.h"

void DoMainCommand(uint32_t id) {
    switch (id) {
    case kCmdPlay:
        if (gPlayer != nullptr && gPlayer->slideTimer != nullptr) {
            gPlayer->Play();
        }
        return;
    case kCmdExit: {
        // The default handling of the system close destroys the window,
        // whose destroy message ends the loop.
        plat::Message close;
        close.window = gMainWindow;
        close.type = plat::MsgType::SysClose;
        plat::PostMessage(close);
        return;
    }
    default:
        return;
    }
}
