#pragma once

// Qt keys to the Win32 virtual-key numbers the program works with. The
// keypad's digits (and its / * - + .) are keys of their own; its other keys
// (arrows, Home, ... with Num Lock off, and Enter) are the main keys' codes.
// Shifted digits and punctuation of a US layout give their key's code, as
// the key itself is what is reported, not the character.

namespace qtb {

// 0 for a key the program has no code for.
int VirtualKeyFromQt(int qtKey, bool keypad);

// The digit row of the main keyboard by its X keycode (evdev numbering),
// so that the digits are the digit keys on every layout (the unshifted top
// row of AZERTY gives & é " ...); 0 for any other keycode.
int DigitKeyFromX11Keycode(unsigned keycode);

// The X keysyms (up to 3) of the keys that make up a virtual key, for asking
// the X server whether it is down; returns how many (0: no such key).
int KeysymsForVirtualKey(int virtualKey, unsigned long out[3]);

}  // namespace qtb
