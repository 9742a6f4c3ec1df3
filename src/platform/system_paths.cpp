#include "platform/system_paths.h"

#include <climits>
#include <unistd.h>

namespace plat {

bool RunningProgramPath(std::string& path) {
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    // A full buffer may hold a name that was cut.
    if (n <= 0 || n >= PATH_MAX) {
        return false;
    }
    path.assign(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace plat
