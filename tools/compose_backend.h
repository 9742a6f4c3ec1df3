#pragma once

// The backend compose runs the player's ShowImage on: the system's own, for
// its image importer and the cursor calls; nothing is shown, and no display
// is needed. Installed as the platform backend; null when none can be made.

#include <memory>

#include "platform/backend.h"

std::unique_ptr<plat::Backend> CreateComposeBackend();
