// The player program: the desktop backend, then the show.

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_messages.h"

int main(int argc, char** argv) {
    // The command line is ignored, and the toolkit gets none of it either:
    // its own options (-platform, -reverse, ...) must not change the show.
    static char fallbackName[] = "glimmerly";
    static char* toolkitArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    static int toolkitArgc = 1;
    std::unique_ptr<plat::Backend> backend = CreateQtBackend(toolkitArgc, toolkitArgv);
    if (!backend) {
        std::fputs(qtb::kNoDisplayMessage, stderr);
        return 1;
    }
    QuitOnEndingSignals();
    // 1 means the show ran and ended; 0 and 2 that it could not start.
    const int result = GlimmerlyMain();
    if (const int signal = EndingSignal()) {
        // Cleaned up; now end as the signal ends a program.
        backend.reset();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return result == 1 ? 0 : 1;
}
