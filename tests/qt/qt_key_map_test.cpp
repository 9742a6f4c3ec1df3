/*
 * Pins down three key translations: Qt keys to virtual-key codes, X11 keycodes to digit keys, and
 * virtual-key codes to X11 keysyms. The first is table-driven, so each row becomes a test of its
 * own with its own printed description; the other two are plain tests with their cases inline. In
 * the first two, 0 is the answer for a key that has no code, and in the third it is a count of no
 * keysyms.
 */
#include <gtest/gtest.h>

#include <Qt>

#include <ostream>

#include "platform/qt/qt_key_map.h"

namespace {

struct KeyCase {
    int qtKey;
    // Needed because one Qt key can mean two codes: Key_0 is 48 on the main row but 96 on the
    // keypad.
    bool keypad;
    int virtualKey;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. The switch back to std::dec matters: hex is sticky, and 27 would otherwise print as 1b.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << "Qt key 0x" << std::hex << c.qtKey << (c.keypad ? " (keypad)" : "") << " -> " << std::dec
         << c.virtualKey;
}

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMap, GivesTheWin32Code) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(qtb::VirtualKeyFromQt(c.qtKey, c.keypad), c.virtualKey)
        << "Qt key 0x" << std::hex << c.qtKey << (c.keypad ? " on the keypad" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMap,
    ::testing::Values(
        // The show's keys.
        KeyCase{Qt::Key_Tab, false, 9}, KeyCase{Qt::Key_Escape, false, 27},
        KeyCase{Qt::Key_Space, false, 32}, KeyCase{Qt::Key_Home, false, 36},
        KeyCase{Qt::Key_Left, false, 37}, KeyCase{Qt::Key_Up, false, 38},
        KeyCase{Qt::Key_Right, false, 39}, KeyCase{Qt::Key_Down, false, 40},
        KeyCase{Qt::Key_0, false, 48}, KeyCase{Qt::Key_5, false, 53}, KeyCase{Qt::Key_9, false, 57},
        KeyCase{Qt::Key_F2, false, 113}, KeyCase{Qt::Key_Slash, false, 191},
        KeyCase{Qt::Key_Question, false, 191},
        // Letters, with or without Ctrl, are their capital.
        KeyCase{Qt::Key_A, false, 65}, KeyCase{Qt::Key_Q, false, 81}, KeyCase{Qt::Key_Z, false, 90},
        KeyCase{Qt::Key_Return, false, 13}, KeyCase{Qt::Key_Enter, true, 13},
        KeyCase{Qt::Key_Shift, false, 16}, KeyCase{Qt::Key_Control, false, 17},
        KeyCase{Qt::Key_Alt, false, 18}, KeyCase{Qt::Key_F10, false, 121},
        KeyCase{Qt::Key_CapsLock, false, 20}, KeyCase{Qt::Key_Backtab, false, 9},
        // The keypad's digits are keys of their own...
        KeyCase{Qt::Key_0, true, 96}, KeyCase{Qt::Key_7, true, 103}, KeyCase{Qt::Key_9, true, 105},
        KeyCase{Qt::Key_Slash, true, 111}, KeyCase{Qt::Key_Asterisk, true, 106},
        // ...its navigation keys (Num Lock off) are the main ones.
        KeyCase{Qt::Key_Up, true, 38}, KeyCase{Qt::Key_Home, true, 36},
        // Shifted digits report their key.
        KeyCase{Qt::Key_Exclam, false, 49}, KeyCase{Qt::Key_ParenRight, false, 48},
        // Keys the program has no code for.
        KeyCase{Qt::Key_unknown, false, 0}, KeyCase{Qt::Key_VolumeUp, false, 0}));

TEST(KeyMap, TheDigitRowIsFoundByKeycodeOnEveryLayout) {
    const int expected[] = {49, 50, 51, 52, 53, 54, 55, 56, 57, 48};  // keys 1..9, 0
    // Keycode 10 reads expected[0], 49, and keycode 19 reads expected[9], 48, because the 0 key
    // follows 9 on the row.
    for (unsigned keycode = 10; keycode <= 19; ++keycode) {
        EXPECT_EQ(qtb::DigitKeyFromX11Keycode(keycode), expected[keycode - 10]) << keycode;
    }
    // 9 and 20 lie just outside the range on either side, so an off-by-one bound fails here.
    for (unsigned keycode : {0u, 9u, 20u, 61u, 87u}) {   // none, Esc, minus, slash, keypad 1
        EXPECT_EQ(qtb::DigitKeyFromX11Keycode(keycode), 0) << keycode;
    }
}

TEST(KeySyms, CoverTheKeysPolledAndNoMore) {
    // Starts uninitialised, so each count is asserted before an entry is read.
    unsigned long syms[3];
    ASSERT_EQ(qtb::KeysymsForVirtualKey(17, syms), 2);   // both Ctrl keys
    EXPECT_EQ(syms[0], 0xffe3u);
    ASSERT_EQ(qtb::KeysymsForVirtualKey(27, syms), 1);
    EXPECT_EQ(syms[0], 0xff1bu);
    // The code is the capital, 81, while the keysym is the lower-case letter, 113.
    ASSERT_EQ(qtb::KeysymsForVirtualKey('Q', syms), 1);
    EXPECT_EQ(syms[0], static_cast<unsigned long>('q'));
    ASSERT_EQ(qtb::KeysymsForVirtualKey(96 + 3, syms), 1);
    EXPECT_EQ(syms[0], 0xffb3u);
    EXPECT_EQ(qtb::KeysymsForVirtualKey(1, syms), 0);      // a mouse button
    EXPECT_EQ(qtb::KeysymsForVirtualKey(250, syms), 0);
}

}  // namespace
