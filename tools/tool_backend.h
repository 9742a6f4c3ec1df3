#pragma once

// The backend the commands that decode pictures as the player does (compose,
// and pack re-encoding) run on: the system's own, for its image importer and
// the cursor calls. Nothing is shown and no display is needed. Installed as
// the platform backend; null when none can be made.

#include <memory>

#include "platform/backend.h"

std::unique_ptr<plat::Backend> CreateToolBackend();
