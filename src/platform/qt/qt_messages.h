#pragma once

// What becomes of Qt's own messages. The program keeps no log, so Qt's
// debug output, warnings and criticals (an image plugin's "Rejecting
// image", the platform plugin's notes at start) are written nowhere.

namespace qtb {

// The player's one line when it cannot reach a display.
extern const char kNoDisplayMessage[];

// Installs the quiet handler for the process; later calls do nothing.
void KeepQtMessagesQuiet();

// While the application object is being made, a fatal message from Qt
// means it could not open its display: the process then ends with
// kNoDisplayMessage and status 1 rather than an abort. Outside that
// stretch a fatal message is written out and Qt aborts as it would.
void SetStartingUp(bool startingUp);

}  // namespace qtb
