/*
 * Makes the Qt backend, on Qt's offscreen platform unless a display is wanted.
 */
#include "tool_backend.h"

#include <cstdlib>

#include "platform/qt/qt_backend.h"

std::unique_ptr<plat::Backend> CreateToolBackend(bool onDisplay) {
    if (!onDisplay) {
        // Set before the backend is made, since Qt reads it at start-up.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Static because a Qt application object keeps references to these for its whole life.
    static int qtArgc = 1;
    static char qtName[] = "glimmerly-tool";
    static char* qtArgv[] = {qtName, nullptr};
    return CreateQtBackend(qtArgc, qtArgv);
}
