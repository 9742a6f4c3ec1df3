#pragma once

// Input behind a modal loop, the same rule on every backend. While a dialog,
// a message box, the save dialog or a pop-up menu runs its own loop, the
// windows behind it are disabled, as Windows disables a dialog's owner:
// keys, button downs and menu commands for anything but the innermost modal
// window and its controls are dropped, those queued before the loop began
// (during a reveal, say) too, so that they cannot open a second dialog or
// end the show. Everything else (timers, paints) goes on.

#include "platform/platform.h"

namespace plat {

// Keys, button downs and commands: what a user aims at a window.
bool IsAimedInput(MsgType type);

// True when `message` is dropped while a modal loop runs. `target` is the
// window it is for, taken as its dialog when it is one of a dialog's
// controls; `innermost` is the window whose loop runs, null when that has no
// window of the layer's (a message box, a pop-up menu).
bool DroppedBehindModal(const Message& message, Window target, Window innermost);

}  // namespace plat
