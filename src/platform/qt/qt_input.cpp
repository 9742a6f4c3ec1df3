// Polled input: keys and buttons down now, Caps Lock, the pointer.

#include <QCursor>
#include <QGuiApplication>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_key_map.h"
#include "platform/qt/qt_x11.h"

namespace qtb {

// Asks the X server first and falls back on what Qt has seen: its button state for the mouse,
// keysSeenDown_ for keys.
bool QtBackend::KeyDownNow(int virtualKey) {
    bool answered = false;
    if (virtualKey == plat::vk::kLButton || virtualKey == plat::vk::kRButton || virtualKey == 4) {
        const bool down = x11::ButtonDown(virtualKey, &answered);
        // answered separates "the button is up" from "the server could not be asked"; false alone
        // would not tell them apart.
        if (answered) {
            return down;
        }
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        const Qt::MouseButton which = virtualKey == plat::vk::kLButton   ? Qt::LeftButton
                                      : virtualKey == plat::vk::kRButton ? Qt::RightButton
                                                                         : Qt::MiddleButton;
        return (buttons & which) != 0;
    }
    // Three slots are all KeysymsForVirtualKey may fill. A key with no keysyms gives a count of 0
    // and goes straight to keysSeenDown_.
    unsigned long keysyms[3];
    const int count = KeysymsForVirtualKey(virtualKey, keysyms);
    if (count > 0) {
        const bool down = x11::KeyDown(keysyms, count, &answered);
        if (answered) {
            return down;
        }
    }
    // No X server to ask: the key events seen tell.
    return keysSeenDown_.count(virtualKey) != 0;
}

bool QtBackend::ModifierDownNow(int virtualKey) { return KeyDownNow(virtualKey); }

bool QtBackend::KeyToggled(int virtualKey) {
    // Caps Lock is the one key whose toggle state is reported; the others read as off.
    if (virtualKey != plat::vk::kCapital) {
        return false;
    }
    bool answered = false;
    const bool on = x11::CapsLockOn(&answered);
    // Without an answer from the server the lock counts as off.
    return answered && on;
}

bool QtBackend::MouseButtonsSwapped() {
    bool answered = false;
    const bool swapped = x11::ButtonsSwapped(&answered);
    return answered && swapped;
}

plat::WinPoint QtBackend::CursorPosition() {
    // Qt gives this position in global screen coordinates, not relative to a window.
    const QPoint at = QCursor::pos();
    return plat::WinPoint{at.x(), at.y()};
}

}  // namespace qtb
