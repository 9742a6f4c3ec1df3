// The tests' desktop backend: the tool's module linked in, where the program
// loads it (tools/tool_backend.cpp).

#include "tool_backend.h"
#include "tool_qt_module.h"

std::unique_ptr<plat::Backend> CreateToolBackend(bool onDisplay) {
    return std::unique_ptr<plat::Backend>(GlimmerlyToolQtBackend(onDisplay));
}
