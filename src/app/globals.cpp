/*
 * Defines the shell's shared pointers, null until other code assigns them.
 */
#include "app/globals.h"

void* gInstance = nullptr;
plat::Window gMainWindow = nullptr;
plat::Menu gMainMenu = nullptr;
plat::Menu gPopupMenu = nullptr;
CPlayer* gPlayer = nullptr;
