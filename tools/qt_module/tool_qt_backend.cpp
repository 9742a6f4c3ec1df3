// The desktop backend of glimmerly-tool, in a module of its own: only the
// commands that decode through the image importer load it (and Qt with it),
// so the others start without the toolkit. Everything else the backend
// uses comes from the tool that loads it.

#include <cstdlib>
#include <memory>

#include "platform/qt/qt_backend.h"
#include "tool_qt_module.h"

extern "C" plat::Backend* GlimmerlyToolQtBackend(bool onDisplay) {
    if (!onDisplay) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static int qtArgc = 1;
    static char qtName[] = "glimmerly-tool";
    static char* qtArgv[] = {qtName, nullptr};
    return CreateQtBackend(qtArgc, qtArgv).release();
}
