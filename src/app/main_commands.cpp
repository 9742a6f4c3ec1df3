#include "app/main_commands.h"

#include <new>

#include "app/about_dialog.h"
#include "app/globals.h"
#include "app/help_dialog.h"
#include "app/open_web_address.h"
#include "app/resources.h"
#include "export/extract.h"
#include "export/realpix_export.h"
#include "foundation/web_addresses.h"
#include "player/player.h"
#include "player/slide_timer.h"
#include "prefs/prefs_dialog.h"

namespace {

// After a dialog the keys belong to the image window again.
void FocusImageWindow() {
    if (gPlayer != nullptr && gPlayer->imageWindow != nullptr) {
        plat::SetFocus(gPlayer->imageWindow);
    }
}

// The Community menu's RealPix export of the show's list.
void ExportRealPix() {
    if (gPlayer == nullptr || gPlayer->imageList == nullptr) {
        return;
    }
    // The export reads every listed file; a picture it cannot have is
    // reported by the export as any unreadable one is.
    gPlayer->WriteOutPictures();
    CRealPixExport* exporter = new (std::nothrow) CRealPixExport;
    if (exporter != nullptr && exporter->ok) {
        exporter->Run(gPlayer->imageList);
    }
    delete exporter;
    FocusImageWindow();
}

}  // namespace

void DoMainCommand(uint32_t id) {
    switch (id) {
    case kCmdOstravine:
        ExportRealPix();
        return;
    case kCmdExtract:
        ExtractEmbeddedImages(gPlayer != nullptr ? gPlayer->imageWindow : nullptr);
        FocusImageWindow();
        return;
    case kCmdKodak:
        OpenWebAddress(kKodakWebAddress);
        return;
    case kCmdYahoo:
        OpenWebAddress(kYahooWebAddress);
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
    case kCmdAbout:
        ShowAboutDialog();
        FocusImageWindow();
        return;
    case kCmdPreferences:
        if (gPlayer != nullptr && gPlayer->slideTimer != nullptr) {
            ShowPrefsDialog(gPlayer->slideTimer->secondsPerImage,
                            gPlayer->slideTimer->fadeSeconds, gPlayer->prefs);
            FocusImageWindow();
        }
        return;
    case kCmdHelp:
        if (gPlayer != nullptr) {
            ShowHelpDialog();
            FocusImageWindow();
        }
        return;
    case kCmdPlay:
        if (gPlayer != nullptr && gPlayer->slideTimer != nullptr) {
            gPlayer->Play();
        }
        return;
    default:
        // Ctrl+C (40003), Ctrl+O (40006) and unknown ids have no handler.
        return;
    }
}
