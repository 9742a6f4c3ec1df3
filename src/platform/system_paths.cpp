#include "platform/system_paths.h"

#include <climits>
#include <unistd.h>

namespace plat {

bool RunningProgramPath(std::string& path) {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return false;
    }
    path.assign(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace plat
