// The player program: the desktop backend, then the show.

#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "platform/qt/qt_backend.h"

int main(int argc, char** argv) {
    // The command line is ignored; Qt may take its own options from it.
    std::unique_ptr<plat::Backend> backend = CreateQtBackend(argc, argv);
    if (!backend) {
        std::fprintf(stderr, "glimmerly: no display\n");
        return 1;
    }
    // 1 means the show ran and ended; 0 that start-up failed.
    const int result = GlimmerlyMain();
    return result == 1 ? 0 : 1;
}
