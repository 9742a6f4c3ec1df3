#pragma once

#include <cstdint>

#include "platform/platform.h"

// Procedure of the "GlimmerlyClass" main window.
intptr_t MainWindowProc(plat::Window window, const plat::Message& message);
