#include "player_location.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GLIMMERLY_INSTALL_BINDIR
#define GLIMMERLY_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace {

constexpr const char* kPlayerName = "glimmerly";

bool IsRunnableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

const char kPlayerLocationHelp[] =
    "The player is `glimmerly` beside glimmerly-tool, else the installed one;\n"
    "--player PATH names another (a show given as the player loses its pictures).\n";

bool ToolProgramPath(std::string& path) {
    char buffer[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0 || length >= PATH_MAX) {
        return false;
    }
    path.assign(buffer, static_cast<size_t>(length));
    return true;
}

bool FindPlayer(const std::string& chosen, std::string& player, std::string& problem) {
    if (!chosen.empty()) {
        if (!IsRunnableFile(chosen)) {
            problem = chosen + " is not a program that can be run";
            return false;
        }
        player = chosen;
        return true;
    }
    std::string tool;
    if (ToolProgramPath(tool)) {
        const std::string beside = tool.substr(0, tool.rfind('/') + 1) + kPlayerName;
        if (IsRunnableFile(beside)) {
            player = beside;
            return true;
        }
    }
    const std::string installed = std::string(GLIMMERLY_INSTALL_BINDIR) + "/" + kPlayerName;
    if (IsRunnableFile(installed)) {
        player = installed;
        return true;
    }
    problem = std::string("no player: glimmerly is neither beside this tool nor in ") +
              GLIMMERLY_INSTALL_BINDIR + " (--player PATH names one)";
    return false;
}
