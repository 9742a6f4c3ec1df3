// Where the player is looked for on Linux: beside this tool, then in the
// folder the install puts programs in.

#include "player_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_paths.h"

#ifndef GLIMMERLY_INSTALL_BINDIR
#define GLIMMERLY_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace {

constexpr const char* kPlayerName = "glimmerly";

}  // namespace

const char kPlayerLocationHelp[] =
    "The player is `glimmerly` beside glimmerly-tool, else the installed one;\n"
    "--player PATH names another (a show given as the player loses its pictures).\n";

const char kNoPlayerProblem[] =
    "no player: glimmerly is neither beside this tool nor in " GLIMMERLY_INSTALL_BINDIR
    " (--player PATH names one)";

bool ToolProgramPath(std::string& path) { return plat::RunningProgramPath(path); }

bool IsRunnableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

std::vector<std::string> PlayerPlaces() {
    return {BesideTool(kPlayerName), std::string(GLIMMERLY_INSTALL_BINDIR) + "/" + kPlayerName};
}
