#include "player_run.h"

#include <cerrno>
#include <cstdint>

#include "platform/system_paths.h"

int RunAndWait(const std::string& program) {
    // Started from the Start menu or "Open with", the tool's console would
    // only stand in the way of the show.
    plat::HideOwnConsole();
    uint32_t error = 0;
    const int status = plat::RunProgramAndWait(program, &error);
    if (status < 0) {
        // The tool says why in the words of errno.
        errno = error == 2 || error == 3 ? ENOENT : error == 5 ? EACCES : error == 193 ? ENOEXEC : EINVAL;
    }
    return status;
}

// The run's folder has a plain name on Windows.
std::string ProgramName(const std::string& path) { return path; }
