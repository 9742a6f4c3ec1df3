#pragma once

#include <cstdint>

#include "platform/platform.h"

class CPlayer;

// Procedure of the "ImageClass" window; its user data holds the CPlayer.
intptr_t ImageWindowProc(plat::Window window, const plat::Message& message);
// The player's key handler (virtual-key codes).
void OnKey(CPlayer& player, int key);
// The player's left-button handler.
void OnClick(CPlayer& player);
