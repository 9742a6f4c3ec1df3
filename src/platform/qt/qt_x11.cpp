#include "platform/qt/qt_x11.h"

#include <QGuiApplication>

#ifdef GLIMMERLY_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace qtb {
namespace x11 {

#ifdef GLIMMERLY_HAVE_X11

namespace {

// Null without a GUI application object or when Qt runs on another platform than X. The connection
// belongs to Qt and must not be closed here.
Display* QtDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return nullptr;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

bool PointerMask(unsigned int* mask) {
    Display* display = QtDisplay();
    if (display == nullptr) {
        return false;
    }
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    // Also fails when the pointer is on another screen than this root window.
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x,
                         &y, mask) != 0;
}

}  // namespace

// True as soon as one of the keysyms is down; one that no key produces has code 0 and is skipped.
bool KeyDown(const unsigned long* keysyms, int count, bool* answered) {
    *answered = false;
    Display* display = QtDisplay();
    if (display == nullptr) {
        return false;
    }
    char keys[32] = {};
    XQueryKeymap(display, keys);
    *answered = true;
    for (int i = 0; i < count; ++i) {
        const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keysyms[i]));
        // One bit per keycode, eight to a byte: code 38 is bit 6 of byte 4.
        if (code != 0 && (keys[code >> 3] & (1 << (code & 7))) != 0) {
            return true;
        }
    }
    return false;
}

bool ButtonsSwapped(bool* answered) {
    *answered = false;
    Display* display = QtDisplay();
    if (display == nullptr) {
        return false;
    }
    unsigned char map[32] = {};
    const int count = XGetPointerMapping(display, map, 32);
    *answered = true;
    // The map gives the logical number of each physical button in turn, so swapped means the first
    // acts as 3 and the third as 1. Fewer than three buttons count as not swapped.
    return count >= 3 && map[0] == 3 && map[2] == 1;
}

bool ButtonDown(int which, bool* answered) {
    unsigned int mask = 0;
    *answered = PointerMask(&mask);
    if (!*answered) {
        return false;
    }
    // The mask is of logical buttons; the question is of physical ones.
    bool known = false;
    const bool swapped = ButtonsSwapped(&known);
    unsigned int bit = Button2Mask;
    if (which == 1) {
        // With swapped buttons, a press of the physical left one shows up as logical button 3.
        bit = swapped ? Button3Mask : Button1Mask;
    } else if (which == 2) {
        bit = swapped ? Button1Mask : Button3Mask;
    }
    return (mask & bit) != 0;
}

bool CapsLockOn(bool* answered) {
    unsigned int mask = 0;
    *answered = PointerMask(&mask);
    return *answered && (mask & LockMask) != 0;
}

bool WindowManagerRunning(bool* answered) {
    *answered = false;
    Display* display = QtDisplay();
    if (display == nullptr) {
        return false;
    }
    *answered = true;
    // An EWMH window manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The atom is looked up without being created: if it does not exist, nobody has set the
    // property.
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &after, &data);
    // A missing property also returns Success, but with type None, so type and count are checked
    // too.
    const bool running = status == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return running;
}

void Flush() {
    if (Display* display = QtDisplay()) {
        XFlush(display);
    }
}

#else

// The assignment's value is the result: one expression clears *answered and returns false.
bool KeyDown(const unsigned long*, int, bool* answered) { return *answered = false; }
bool ButtonDown(int, bool* answered) { return *answered = false; }
bool CapsLockOn(bool* answered) { return *answered = false; }
bool ButtonsSwapped(bool* answered) { return *answered = false; }
bool WindowManagerRunning(bool* answered) { return *answered = false; }
void Flush() {}

#endif

}  // namespace x11
}  // namespace qtb
