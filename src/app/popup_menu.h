#pragma once

#include <cstdint>

#include "platform/platform.h"

// Pop-up menu item ids, in menu order.
constexpr uint32_t kPopForward = 1;
constexpr uint32_t kPopBack = 2;
constexpr uint32_t kPopPause = 3;
constexpr uint32_t kPopResume = 4;
constexpr uint32_t kPopSlowDown = 5;
constexpr uint32_t kPopSpeedUp = 6;
constexpr uint32_t kPopFirstImage = 7;
constexpr uint32_t kPopCustomize = 8;
constexpr uint32_t kPopStopPlayer = 9;

// Creates gPopupMenu with its nine items; false when the menu cannot be made.
bool BuildPopupMenu();
// Runs one pop-up item on gPlayer; ids outside 1..9, a missing player or a
// player without a slide timer do nothing.
void DoPopupCommand(uint32_t id);
// Tracks gPopupMenu at a client point of `window` (owner `window`) and runs
// the chosen item.
void TrackSharedPopup(plat::Window window, plat::WinPoint clientPoint);
