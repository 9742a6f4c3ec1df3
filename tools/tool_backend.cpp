#include "tool_backend.h"

#include <dlfcn.h>

#include <string>

#include "player_location.h"
#include "tool_qt_module.h"

#ifndef GLIMMERLY_TOOL_MODULE_DIR
#define GLIMMERLY_TOOL_MODULE_DIR "../lib/glimmerly/backends"
#endif

namespace {

// The module beside the tool (the build tree), else where an install puts
// it, relative to the tool's folder.
void* LoadQtModule() {
    const std::string beside = BesideTool(kToolQtModuleName);
    const std::string installed = BesideTool(GLIMMERLY_TOOL_MODULE_DIR "/") + kToolQtModuleName;
    for (const std::string& path : {beside, installed}) {
        if (path.empty()) {
            continue;
        }
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return module;
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<plat::Backend> CreateToolBackend(bool onDisplay) {
    // Loaded once and kept: the backend's code lives in it.
    static void* module = LoadQtModule();
    if (module == nullptr) {
        return nullptr;
    }
    auto entry = reinterpret_cast<ToolQtBackendEntry>(dlsym(module, kToolQtModuleEntry));
    return std::unique_ptr<plat::Backend>(entry != nullptr ? entry(onDisplay) : nullptr);
}
