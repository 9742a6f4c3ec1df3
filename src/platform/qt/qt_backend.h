#pragma once

// The desktop backend on Qt 6 Widgets. main() of the player and of
// glimmerly-tool makes one before anything else touches the platform layer:
//
//     std::unique_ptr<plat::Backend> backend = CreateQtBackend(argc, argv);
//
// It creates the application object (argc and argv must outlive it, as
// main()'s do), installs the Qt image importer and installs the backend;
// destroying it uninstalls it. Null when no display can be opened.

#include <memory>

#include "platform/backend.h"

std::unique_ptr<plat::Backend> CreateQtBackend(int& argc, char** argv);

// For the player: SIGTERM (a logout, kill), SIGHUP (its terminal went) and
// SIGINT (Ctrl+C) end the message loop as a quit does, so that the program
// ends through its own clean-up; more of them change nothing. The handler
// only notes the first and wakes the loop. A signal ignored
// when the program started stays ignored. Call it once the backend exists.
void QuitOnEndingSignals();
// The signal that ended the loop, 0 when none did: main raises it again
// after the clean-up, so that whoever waits sees how the program ended.
int EndingSignal();
