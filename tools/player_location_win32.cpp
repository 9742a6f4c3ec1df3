// The player on Windows: the file named with --player, else glimmerly.exe
// beside this tool (the Windows program is not installed anywhere else).

#include "player_location.h"

#include <sys/stat.h>

#include "platform/system_paths.h"

namespace {

constexpr const char* kPlayerName = "glimmerly.exe";

bool IsPlainFile(const std::string& path) {
    struct _stat64 info;
    return _stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

}  // namespace

const char kPlayerLocationHelp[] =
    "The player is `glimmerly.exe` beside glimmerly-tool.exe; --player PATH names\n"
    "another (a show given as the player loses its pictures).\n";

bool ToolProgramPath(std::string& path) {
    if (!plat::RunningProgramPath(path)) {
        return false;
    }
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return true;
}

bool FindPlayer(const std::string& chosen, std::string& player, std::string& problem) {
    if (!chosen.empty()) {
        if (!IsPlainFile(chosen)) {
            problem = chosen + " is not a program that can be run";
            return false;
        }
        player = chosen;
        return true;
    }
    std::string tool;
    if (ToolProgramPath(tool)) {
        const std::string beside = tool.substr(0, tool.rfind('/') + 1) + kPlayerName;
        if (IsPlainFile(beside)) {
            player = beside;
            return true;
        }
    }
    problem = "no player: glimmerly.exe is not beside this tool (--player PATH names one)";
    return false;
}
