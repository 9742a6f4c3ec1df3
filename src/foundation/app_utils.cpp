/*
 * Polls keys and mouse buttons through the platform layer and keeps track of the wait cursor.
 * Nearly all queries end in the virtual KeyDown, which asks InputEnabled first, so one switch
 * silences them together and an override of either reaches the named key queries too. The cursor
 * functions stand apart from the class and share only gBusyCursorShown.
 */
#include "foundation/app_utils.h"

#include <cstring>

CAppUtils* gAppUtils = nullptr;
uint8_t gBusyCursorShown = 0;

namespace {
// One value for the whole program: each construction overwrites it and destruction leaves it in
// place.
void* gInstanceRecorded = nullptr;
}  // namespace

CAppUtils::CAppUtils(const char* text, void* instance) {
    if (text != nullptr) {
        // strncpy writes no terminator when the text fills all 33 characters, so the last byte is
        // set by hand. A null text keeps the empty name.
        std::strncpy(name, text, kNameSize - 1);
        name[kNameSize - 1] = '\0';
    }
    gInstanceRecorded = instance;
}

CAppUtils::~CAppUtils() { alive = 0; }

void* RecordedInstance() { return gInstanceRecorded; }

bool CAppUtils::InputEnabled() { return inputEnabled != 0; }

bool CAppUtils::KeyDown(int virtualKey) {
    if (!InputEnabled()) return false;
    if (virtualKey == plat::vk::kCapital) return plat::KeyToggled(virtualKey);
    return plat::KeyDownNow(virtualKey);
}

bool CAppUtils::PrimaryButtonDown() {
    if (!InputEnabled()) return false;
    // Key polling sees the physical buttons; the primary one is the right
    // one when the system swaps them.
    return KeyDown(plat::MouseButtonsSwapped() ? plat::vk::kRButton : plat::vk::kLButton);
}

// A button released and pressed again between two polls still reads as down, so a waiting button
// event also ends the hold.
bool CAppUtils::ButtonStillDown() {
    if (!InputEnabled()) return false;
    return PrimaryButtonDown() && !ButtonEventPending();
}

// Both buttons count, so swapping them makes no difference here.
bool CAppUtils::AnyButtonDown() {
    if (!InputEnabled()) return false;
    return KeyDown(plat::vk::kRButton) || KeyDown(plat::vk::kLButton);
}

bool CAppUtils::ButtonEventPending() {
    if (!InputEnabled()) return false;
    return plat::ButtonEventPending();
}

plat::WinPoint CAppUtils::MousePosition(plat::WinPoint* point) {
    plat::WinPoint position = plat::CursorPosition();
    if (point != nullptr) *point = position;
    return position;
}

bool CAppUtils::ShiftDown() { return KeyDown(plat::vk::kShift); }
bool CAppUtils::ControlDown() { return KeyDown(plat::vk::kControl); }
bool CAppUtils::AltDown() { return KeyDown(plat::vk::kMenu); }
bool CAppUtils::CommandDown() { return ControlDown(); }
bool CAppUtils::CapsLockOn() { return KeyDown(plat::vk::kCapital); }
bool CAppUtils::SpaceDown() { return KeyDown(plat::vk::kSpace); }
bool CAppUtils::EscapeDown() { return KeyDown(plat::vk::kEscape); }
bool CAppUtils::RightArrowDown() { return KeyDown(plat::vk::kRight); }
bool CAppUtils::LeftArrowDown() { return KeyDown(plat::vk::kLeft); }
bool CAppUtils::UpArrowDown() { return KeyDown(plat::vk::kUp); }
bool CAppUtils::DownArrowDown() { return KeyDown(plat::vk::kDown); }
// Goes through KeyDown like the rest, so disabled input also hides a request to abort.
bool CAppUtils::AbortRequested() { return EscapeDown(); }

// The flag records calls to this function and ShowArrowCursor only; a direct plat::SetCursor does
// not change it.
void ShowWaitCursor() {
    plat::SetCursor(plat::CursorKind::Wait);
    gBusyCursorShown = 1;
}

plat::CursorKind ShowArrowCursor() {
    plat::CursorKind previous = plat::SetCursor(plat::CursorKind::Arrow);
    gBusyCursorShown = 0;
    return previous;
}

bool IsWaitCursorShown() { return gBusyCursorShown != 0; }
