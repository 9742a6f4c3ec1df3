// Linux: standard error is read when it is a terminal; otherwise a display
// (X11 or Wayland) shows the box, unless Qt was told to draw nowhere.

#include "tool_report.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool DrawsNowhere() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform != nullptr &&
           (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0);
}

}  // namespace

bool ToolReportsOnTerminalOnly() {
    if (isatty(STDERR_FILENO) == 1) {
        return true;
    }
    return !(Set("DISPLAY") || Set("WAYLAND_DISPLAY")) || DrawsNowhere();
}
