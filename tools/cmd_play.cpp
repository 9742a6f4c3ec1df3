// glimmerly-tool play: shows a folder, or some pictures, with the real
// player. The player plays the pictures of the folder it sits in, so it is
// copied into this run's temporary folder (inside the private one, as the
// player's own) together with the pictures (links, or upright copies of
// those stored turned) named in show order, run there, and the folder is
// removed afterwards.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "foundation/run_temp_folder.h"
#include "pictures_folder.h"
#include "play_settings.h"
#include "play_shelf.h"
#include "play_turner.h"
#include "player_run.h"
#include "shelf_files.h"
#include "player_location.h"
#include "show_options.h"
#include "tool_command.h"
#include "tool_desktop.h"
#include "tool_report.h"

namespace {

constexpr const char* kTool = "glimmerly-tool play";

// Nothing given: the current folder, or when it holds no pictures (the
// desktop's menu starts the tool in the home folder) the user's pictures
// folder. 0, 1 or 2 as CPlayShelf::Collect gives them.
int CollectDefault(CPlayShelf& shelf, const ShowOptions& options, std::string& problem) {
    const int collected = shelf.Collect({"."}, options, problem);
    if (collected != 0 || !shelf.Items().empty()) {
        return collected;
    }
    const std::string pictures = UserPicturesFolder();
    if (pictures.empty() || !IsFolder(pictures)) {
        return collected;
    }
    ToolSay(kTool, "no pictures in the current folder; showing " + pictures);
    shelf = CPlayShelf();
    return shelf.Collect({pictures}, options, problem);
}

// The lines for what was left out; when nothing is left to show, the last
// one says so too.
void SayLeftOut(const std::vector<std::string>& warnings, bool nothingLeft) {
    const std::string leftOut = "; left out";
    for (size_t i = 0; i < warnings.size(); ++i) {
        std::string line = warnings[i];
        const bool last = i + 1 == warnings.size();
        if (nothingLeft && last && line.size() > leftOut.size() &&
            line.compare(line.size() - leftOut.size(), leftOut.size(), leftOut) == 0) {
            line.replace(line.size() - leftOut.size(), leftOut.size(),
                         warnings.size() == 1 ? "; nothing to show" : "; left out, and nothing is left to show");
        }
        ToolSay(kTool, line);
    }
    if (nothingLeft && warnings.empty()) {
        ToolSay(kTool, "no pictures to show");
    }
}

// Links the upright pictures into the folder (on Windows: hard links or
// copies) and hands the others to the turner.
bool StockPictures(const std::string& folder, const CPlayShelf& shelf, std::vector<CPlayTurner::Job>& turned,
                   std::string& problem) {
    for (size_t i = 0; i < shelf.Items().size(); ++i) {
        const CPlayShelf::Item& item = shelf.Items()[i];
        if (item.orientation != 1) {
            turned.push_back(CPlayTurner::Job{item.source, item.name, item.kind, item.orientation, i == 0});
            continue;
        }
        if (!ShelvePicture(item.source, folder + "/" + item.name, problem)) {
            return false;
        }
    }
    return true;
}

int RunPlay(const std::vector<std::string>& args);

const std::string kPlayDetails = std::string(
    "The player shows them full screen, one pass, each fitted to the screen with\n"
    "its shape kept (--actual-size: at its own size, centred, its middle when it is\n"
    "larger). A prefs.dat in FOLDER (in the first picture's folder for PICTUREs)\n"
    "holds the player's settings and wins over both; it is kept there when\n"
    "\"Remember settings\" is ticked and the settings change. The exit status is the\n"
    "player's. Given nothing, it plays the current folder, or when that holds no\n"
    "pictures the user's pictures folder (XDG_PICTURES_DIR).\n"
    "\n"
    "A folder's pictures are sorted (see --order); PICTUREs play in the order given\n"
    "unless --order is given. JPEG, BMP and the importer's pictures (PNG, GIF, TIFF)\n"
    "are shown; the header of each is read first, and what cannot be shown (not a\n"
    "picture, damaged, a format the importer does not read) is left out with a line\n"
    "naming it and why. With nothing left the player does not start and the status\n"
    "is 1. Pictures whose EXIF orientation says they are stored turned or mirrored\n"
    "are shown upright. Without a terminal (started from a file manager) and with a\n"
    "display, the lines are also shown in a message box.\n"
    "\n") + kOrderOptionsHelp + "\n" +
    "The player runs from a private temporary folder that holds a copy of it, links\n"
    "to the pictures and upright copies of those stored turned, each named with its\n"
    "place in the show in front (\"07 beach.jpg\", as \"Show file names\" shows it);\n"
    "the folder is removed when it ends. " + kPlayerLocationHelp;

ToolCommand gPlay("play", "[--order ORDER] [--recursive] [--actual-size] [--player PATH] [FOLDER | PICTURE...]",
                  "plays the pictures of FOLDER (the current folder by default), or the PICTUREs",
                  kPlayDetails.c_str(), RunPlay);

int RunPlay(const std::vector<std::string>& args) {
    ShowOptions options;
    if (!ParseShowOptions(kTool, args, kPlayerOption | kOrderOptions | kActualSizeOption, options)) {
        return ToolUsageError(gPlay);
    }

    std::string player;
    std::string problem;
    if (!FindPlayer(options.player, player, problem)) {
        ToolSay(kTool, problem);
        return 1;
    }
    CPlayShelf shelf;
    const int collected = options.operands.empty() ? CollectDefault(shelf, options, problem)
                                                   : shelf.Collect(options.operands, options, problem);
    if (collected != 0) {
        ToolSay(kTool, problem);
        return collected == 2 ? ToolUsageError(gPlay) : 1;
    }
    SayLeftOut(shelf.Warnings(), shelf.Items().empty());
    if (shelf.Items().empty()) {
        return 1;
    }

    // This run's temporary folder, as the player's own: what runs killed
    // before they could tidy up left (a copy of the player, links) goes first.
    ClearStaleTempFolders();
    char runFolder[kFileSpPathCapacity];
    const ResultCode made = RunTempFolder(runFolder, sizeof(runFolder));
    if (made != resOK) {
        ToolSay(kTool, "cannot make a temporary folder: " + ResultText(made));
        return 1;
    }
    const std::string folder = runFolder;
    std::string program;
    std::vector<CPlayTurner::Job> turned;
    if (!CopyPlayerInto(folder, player, program, problem) || !StockPictures(folder, shelf, turned, problem)) {
        ToolSay(kTool, problem);
        ReleaseRunTempFolder();
        return 1;
    }
    CPlayTurner turner(folder, std::move(turned));
    if (!turner.Prepare(problem)) {
        ToolSay(kTool, problem);
        ReleaseRunTempFolder();
        return 1;
    }
    CPlaySettings settings(shelf.SettingsFolder());
    if (!options.actualSize) {
        settings.UseWhenMissing(FittedSettingsImage());
    }
    settings.CopyIn(folder);

    turner.Start();
    const int status = RunAndWait(program);
    turner.Stop();
    if (status < 0) {
        ToolSay(kTool, "cannot run the player " + player + ": " + std::strerror(errno));
    }
    for (const std::string& line : turner.Problems()) {
        ToolSay(kTool, line);
    }
    if (!settings.CopyOut(folder, problem)) {
        ToolSay(kTool, problem);
    }
    const std::string folderName = ProgramName(folder);
    if (!ReleaseRunTempFolder()) {
        ToolSay(kTool, "could not remove all of the temporary folder " + folderName);
    }
    return status < 0 ? 1 : status;
}

}  // namespace
