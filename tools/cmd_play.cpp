// glimmerly-tool play: shows a folder, or some pictures, with the real
// player. The player plays the pictures of the folder it sits in, so it is
// copied into this run's temporary folder (inside the private one, as the
// player's own) together with links to the pictures, run there, and the
// folder is removed afterwards.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "foundation/run_temp_folder.h"
#include "play_settings.h"
#include "pictures_folder.h"
#include "play_shelf.h"
#include "player_run.h"
#include "player_location.h"
#include "tool_command.h"
#include "tool_desktop.h"

namespace {

constexpr const char* kTool = "glimmerly-tool play";

// Nothing given: the current folder, or when it holds no pictures (the
// desktop's menu starts the tool in the home folder) the user's pictures
// folder. 0, 1 or 2 as CPlayShelf::Collect gives them.
int CollectDefault(CPlayShelf& shelf, std::string& problem) {
    const int collected = shelf.Collect({"."}, problem);
    if (collected != 0 || !shelf.Items().empty()) {
        return collected;
    }
    const std::string pictures = UserPicturesFolder();
    if (pictures.empty() || !IsFolder(pictures)) {
        return collected;
    }
    std::fprintf(stderr, "%s: no pictures in the current folder; showing %s\n", kTool, pictures.c_str());
    shelf = CPlayShelf();
    return shelf.Collect({pictures}, problem);
}

int RunPlay(const std::vector<std::string>& args);

ToolCommand gPlay("play", "[--player PATH] [FOLDER | PICTURE...]",
                  "plays the pictures of FOLDER (the current folder by default), or the PICTUREs",
                  "The player shows them full screen as it shows the pictures of its own folder:\n"
                  "sorted by name, JPEG and BMP pictures and those the importer reads (PNG, GIF,\n"
                  "TIFF, ...), one pass. Its settings are the prefs.dat of FOLDER (of the first\n"
                  "picture's folder for PICTUREs), kept there when \"Remember settings\" is ticked.\n"
                  "The exit status is the player's. Given nothing, it plays the current folder, or\n"
                  "when that holds no pictures the user's pictures folder (XDG_PICTURES_DIR).\n"
                  "\n"
                  "The player runs from a private temporary folder that holds a copy of it and\n"
                  "links to the pictures, removed when it ends. The player is `glimmerly`\n"
                  "beside glimmerly-tool, else the installed one; --player PATH names another.\n",
                  RunPlay);

int RunPlay(const std::vector<std::string>& args) {
    std::string chosenPlayer;
    std::vector<std::string> inputs;
    if (!SplitPlayerOption(kTool, args, chosenPlayer, inputs)) {
        return ToolUsageError(gPlay);
    }

    std::string player;
    std::string problem;
    if (!FindPlayer(chosenPlayer, player, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    CPlayShelf shelf;
    const int collected = inputs.empty() ? CollectDefault(shelf, problem) : shelf.Collect(inputs, problem);
    if (collected != 0) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return collected == 2 ? ToolUsageError(gPlay) : 1;
    }
    for (const std::string& warning : shelf.Warnings()) {
        std::fprintf(stderr, "%s: %s\n", kTool, warning.c_str());
    }
    if (shelf.Items().empty()) {
        std::fprintf(stderr, "%s: no pictures to show\n", kTool);
        return 1;
    }

    // This run's temporary folder, as the player's own: what runs killed
    // before they could tidy up left (a copy of the player, links) goes first.
    ClearStaleTempFolders();
    char folder[kFileSpPathCapacity];
    const ResultCode made = RunTempFolder(folder, sizeof(folder));
    if (made != resOK) {
        std::fprintf(stderr, "%s: cannot make a temporary folder: %s\n", kTool, ResultText(made).c_str());
        return 1;
    }
    std::string program;
    if (!shelf.Stock(folder, player, program, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    CPlaySettings settings(shelf.SettingsFolder());
    settings.CopyIn(folder);

    const int status = RunAndWait(program);
    if (status < 0) {
        std::fprintf(stderr, "%s: cannot run the player %s: %s\n", kTool, player.c_str(), std::strerror(errno));
    }
    if (!settings.CopyOut(folder, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
    }
    const std::string folderName = ProgramName(folder);
    if (!ReleaseRunTempFolder()) {
        std::fprintf(stderr, "%s: could not remove all of the temporary folder %s\n", kTool, folderName.c_str());
    }
    return status < 0 ? 1 : status;
}

}  // namespace
