// Where the player is looked for on Windows: glimmerly.exe beside this tool
// (the Windows program is not installed anywhere else).

#include "player_location.h"

#include "platform/system_paths.h"
#include "tool_paths.h"

namespace {

constexpr const char* kPlayerName = "glimmerly.exe";

}  // namespace

const char kPlayerLocationHelp[] =
    "The player is `glimmerly.exe` beside glimmerly-tool.exe; --player PATH names\n"
    "another (a show given as the player loses its pictures).\n";

const char kNoPlayerProblem[] = "no player: glimmerly.exe is not beside this tool (--player PATH names one)";

bool ToolProgramPath(std::string& path) {
    if (!plat::RunningProgramPath(path)) {
        return false;
    }
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return true;
}

// Any regular file: Windows has no mode bit that says a file runs.
bool IsRunnableFile(const std::string& path) { return IsPlainFile(path); }

std::vector<std::string> PlayerPlaces() {
    return {BesideTool(kPlayerName)};
}
