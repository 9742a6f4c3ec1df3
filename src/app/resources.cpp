/*
 * Keeps the menu bar and accelerator table as constant data, looked up by resource id and turned
 * into platform objects on request. Both carry the same command ids, so a menu item and its
 * shortcut lead to one command.
 */
#include "app/resources.h"

namespace {

// The text after the tab only displays the shortcut; the key itself is bound in kAccelerators, so
// change the two together.
const std::vector<plat::MenuColumn> kMainMenu = {
    {"&File",
     {
         {kCmdPlay, "&Play"},
         {kCmdExtract, "&Extract"},
         {kCmdPreferences, "&Preferences"},
         {kCmdHelp, "&Help"},
         {0, ""},
         {kCmdExit, "&Exit\tCtrl+Q"},
     }},
    {"&Community",
     {
         {kCmdOstravine, "&Ostravine"},
         {kCmdKodak, "&Kodak"},
         {kCmdYahoo, "&Yahoo"},
         {0, ""},
         {kCmdAbout, "&About"},
     }},
};

const std::vector<plat::Accelerator> kAccelerators = {
    {plat::vk::Letter('C'), kCmdCopy},
    {plat::vk::Letter('O'), kCmdOpen},
    {plat::vk::Letter('Q'), kCmdExit},
};

}  // namespace

// Returns a pointer to the static table, which callers must not free.
const std::vector<plat::MenuColumn>* FindMenuResource(int id) {
    return id == kMainMenuId ? &kMainMenu : nullptr;
}

const std::vector<plat::Accelerator>* FindAcceleratorResource(int id) {
    return id == kAccelTableId ? &kAccelerators : nullptr;
}

plat::Menu LoadMenuResource(int id) {
    const std::vector<plat::MenuColumn>* columns = FindMenuResource(id);
    if (columns == nullptr) {
        return nullptr;
    }
    // Each call asks the platform for a menu; nothing is cached here.
    return plat::CreateMenuBar(*columns);
}

plat::AccelTable LoadAcceleratorResource(int id) {
    const std::vector<plat::Accelerator>* entries = FindAcceleratorResource(id);
    if (entries == nullptr) {
        return nullptr;
    }
    return plat::CreateAcceleratorTable(*entries);
}
