/*
 * Turns key codes from one numbering into another with arithmetic for runs of consecutive codes
 * and small tables for the rest. Incoming keys take one of two routes to a virtual key: by Qt key,
 * or by X keycode for the digit row. KeysymsForVirtualKey goes the other way, from a virtual key
 * to X keysyms. The functions keep no state, and 0 means "no match" throughout, which works
 * because no table holds a virtual key of 0.
 */
#include "platform/qt/qt_key_map.h"

#include <Qt>

namespace qtb {

namespace {

struct KeyEntry {
    int qtKey;
    int virtualKey;
};

// Keys that are the same on the keypad and off it (Num Lock off, Enter).
constexpr KeyEntry kKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},        {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},     {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},     {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},       {Qt::Key_Home, 36},      {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},     {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},
    {Qt::Key_NumLock, 144},  {Qt::Key_ScrollLock, 145},
};

// Main keyboard only: the US layout's keys with their shifted symbols.
constexpr KeyEntry kMainKeys[] = {
    {Qt::Key_ParenRight, 48}, {Qt::Key_Exclam, 49},     {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52},     {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},     {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},     {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},     {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

// The keypad's own keys.
constexpr KeyEntry kKeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

// Linear search in which the first match wins. A miss gives 0, so callers can test the result
// directly as a condition.
int Lookup(const KeyEntry* table, int count, int qtKey) {
    for (int i = 0; i < count; ++i) {
        if (table[i].qtKey == qtKey) {
            return table[i].virtualKey;
        }
    }
    return 0;
}

// Takes the length from the array type, so a table can grow without a count to keep in step.
template <int N>
int Lookup(const KeyEntry (&table)[N], int qtKey) {
    return Lookup(table, N, qtKey);
}

}  // namespace

// The ranges are tried first, then the keys shared by both blocks, and last the table for the
// block the key is on. The keypad flag therefore matters only for digits and the last step:
// Qt::Key_Asterisk gives 106 on the keypad but 56, the 8 key, off it.
int VirtualKeyFromQt(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Qt::Key_5 gives 96 + 5 = 101 on the keypad and 48 + 5 = 53 on the main keyboard.
        return (keypad ? 96 : 48) + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 65 + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // F5 is four past F1, so it gives 112 + 4 = 116.
        return 112 + (qtKey - Qt::Key_F1);
    }
    if (int code = Lookup(kKeys, qtKey)) {
        return code;
    }
    return keypad ? Lookup(kKeypadKeys, qtKey) : Lookup(kMainKeys, qtKey);
}

int DigitKeyFromX11Keycode(unsigned keycode) {
    // Keycodes 10 to 18 are the keys 1 to 9, 19 is 0.
    if (keycode >= 10 && keycode <= 18) {
        // Keycode 12 gives 49 + 2 = 51, the 3 key. The 0 key needs its own case because its
        // keycode follows 9 while its virtual key comes before 1.
        return 49 + static_cast<int>(keycode - 10);
    }
    return keycode == 19 ? 48 : 0;
}

namespace {

// X keysym values (X11/keysymdef.h numbering, stable by protocol).
struct KeysymEntry {
    int virtualKey;
    // Ends at the first 0; slots left out of an initializer are zero as well.
    unsigned long keysyms[3];
};

// Digits, letters, keypad digits and function keys are absent because KeysymsForVirtualKey
// computes them before it looks here.
constexpr KeysymEntry kKeysyms[] = {
    {8, {0xff08, 0}},          {9, {0xff09, 0xfe20, 0}},   {12, {0xff0b, 0}},
    {13, {0xff0d, 0xff8d, 0}}, {16, {0xffe1, 0xffe2, 0}},  {17, {0xffe3, 0xffe4, 0}},
    {18, {0xffe9, 0xffea, 0}}, {19, {0xff13, 0}},          {20, {0xffe5, 0}},
    {27, {0xff1b, 0}},         {32, {0x20, 0}},            {33, {0xff55, 0xff9a, 0}},
    {34, {0xff56, 0xff9b, 0}}, {35, {0xff57, 0xff9c, 0}},  {36, {0xff50, 0xff95, 0}},
    {37, {0xff51, 0xff96, 0}}, {38, {0xff52, 0xff97, 0}},  {39, {0xff53, 0xff98, 0}},
    {40, {0xff54, 0xff99, 0}}, {45, {0xff63, 0xff9e, 0}},  {46, {0xffff, 0xff9f, 0}},
    {106, {0xffaa, 0}},        {107, {0xffab, 0}},         {109, {0xffad, 0}},
    {110, {0xffae, 0}},        {111, {0xffaf, 0}},         {144, {0xff7f, 0}},
    {186, {0x3b, 0}},          {187, {0x3d, 0}},           {188, {0x2c, 0}},
    {189, {0x2d, 0}},          {190, {0x2e, 0}},           {191, {0x2f, 0}},
    {192, {0x60, 0}},          {219, {0x5b, 0}},           {220, {0x5c, 0}},
    {221, {0x5d, 0}},          {222, {0x27, 0}},
};

}  // namespace

// Writes only as many slots of out as the count it returns; the others keep what they held, so
// callers must not read past the count.
int KeysymsForVirtualKey(int virtualKey, unsigned long out[3]) {
    unsigned long first = 0;
    if (virtualKey >= 48 && virtualKey <= 57) {
        first = 0x30 + static_cast<unsigned long>(virtualKey - 48);
    } else if (virtualKey >= 65 && virtualKey <= 90) {
        first = 0x61 + static_cast<unsigned long>(virtualKey - 65);   // lower-case keysym
    } else if (virtualKey >= 96 && virtualKey <= 105) {
        // Keypad 5 is virtual key 101 and gives 0xffb0 + 5 = 0xffb5.
        first = 0xffb0 + static_cast<unsigned long>(virtualKey - 96);
    } else if (virtualKey >= 112 && virtualKey <= 135) {
        first = 0xffbe + static_cast<unsigned long>(virtualKey - 112);
    }
    // Every range above starts from a nonzero base, so 0 here means that none matched.
    if (first != 0) {
        out[0] = first;
        return 1;
    }
    for (const KeysymEntry& entry : kKeysyms) {
        if (entry.virtualKey == virtualKey) {
            int count = 0;
            // The bound comes first so that an entry with all three slots filled would not be read
            // past its end. Virtual key 13 copies 0xff0d and 0xff8d, stops at the 0 and returns 2.
            while (count < 3 && entry.keysyms[count] != 0) {
                out[count] = entry.keysyms[count];
                ++count;
            }
            return count;
        }
    }
    return 0;
}

}  // namespace qtb
