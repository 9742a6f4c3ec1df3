#pragma once

// What only the X server can tell: keys and buttons down at this moment,
// Caps Lock's state, the pointer's button mapping. Each query says whether
// it could be answered (an X display under Qt); callers fall back otherwise.

namespace qtb {
namespace x11 {

bool KeyDown(const unsigned long* keysyms, int count, bool* answered);
// 1 the physical left button, 2 the physical right, 4 the middle one.
bool ButtonDown(int which, bool* answered);
bool CapsLockOn(bool* answered);
bool ButtonsSwapped(bool* answered);
// Whether a window manager runs (it decorates top-level windows); without
// one, the backend draws dialog captions itself.
bool WindowManagerRunning(bool* answered);
// Sends what Qt has buffered for the server (cursor changes, drawing).
void Flush();

}  // namespace x11
}  // namespace qtb
