// The Windows player program: the Win32 backend, then the show. The command
// line is ignored.

#include <memory>

#include "app/startup.h"
#include "platform/win32/win32_backend.h"

int main() {
    std::unique_ptr<plat::Backend> backend = CreateWin32Backend();
    if (!backend) {
        return 1;
    }
    plat::InstallBackend(backend.get());
    // 1 means the show ran and ended; 0 and 2 that it could not start.
    const int result = GlimmerlyMain();
    plat::InstallBackend(nullptr);
    return result == 1 ? 0 : 1;
}
