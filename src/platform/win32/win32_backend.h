#pragma once

// The Win32 backend of the platform layer: the layer's operations on the
// Windows API itself. Handles are the system's own (HWND, HMENU, HACCEL,
// HDC) behind the layer's opaque pointers.

#include <memory>

#include "platform/backend.h"

// Null when the window system cannot be used.
std::unique_ptr<plat::Backend> CreateWin32Backend();
