#pragma once

// The platform backend of the commands that decode pictures as the player
// does (play's and pack's checks, compose, the re-encoding of pack and
// export) and that show the tool's report: the system's own, for its image
// importer, its cursor calls and its message box. Made on first use with
// the importer started, kept until the tool ends, and installed as the
// platform backend whenever it is asked for. It runs with no display unless
// the report may need one for its message box.

#include <memory>

#include "platform/backend.h"

// Null when no backend can be made.
plat::Backend* ToolBackend();
// Stops the importer and ends the backend; the tool's last act.
void ReleaseToolBackend();

// The system's part (tool_backend.cpp per system): a backend that shows
// nothing, or one on the display for `onDisplay`. Installed; null when
// none can be made.
std::unique_ptr<plat::Backend> CreateToolBackend(bool onDisplay);
