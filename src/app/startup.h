#pragma once

// Start-up, message loop and teardown, apart from the real main() so that
// tests can run them on the in-memory desktop.

// Creates gAppUtils, the menu bar, the window classes, the main window, the
// pop-up menu and the player, and starts the player (its result does not
// count). False when any of the objects could not be made.
bool InitializeApp();

// The whole program: 0 when InitializeApp failed (after telling the user),
// 2 when the program file's pictures could not be written out for the show
// (after telling the user why), 1 when the message loop ended.
int GlimmerlyMain();
