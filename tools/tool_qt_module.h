#pragma once

// The module that holds glimmerly-tool's desktop backend on Linux: its file
// name, and the function it gives, which makes the backend, installs it and
// hands it over (null when none can be made).

#include "platform/backend.h"

constexpr const char* kToolQtModuleName = "libglimmerly-tool-qt.so";
constexpr const char* kToolQtModuleEntry = "GlimmerlyToolQtBackend";

// A backend that shows nothing, or one on the display for `onDisplay`.
extern "C" plat::Backend* GlimmerlyToolQtBackend(bool onDisplay);
using ToolQtBackendEntry = plat::Backend* (*)(bool onDisplay);
