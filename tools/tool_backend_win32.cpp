/*
 * Makes and installs the Win32 backend, the same one whether or not a display is asked for.
 */
#include "tool_backend.h"

#include "platform/win32/win32_backend.h"

std::unique_ptr<plat::Backend> CreateToolBackend(bool) {
    std::unique_ptr<plat::Backend> backend = CreateWin32Backend();
    if (backend) {
        plat::InstallBackend(backend.get());
    }
    return backend;
}
