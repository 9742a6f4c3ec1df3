// glimmerly-tool extract: the File menu's Extract for a packed show, with the
// save dialog's answer given on the command line: every embedded image of
// SHOW is written unchanged into DIR as image0, image1, ... with the
// extension EXT (JPG when none is given).

#include <cstdio>
#include <string>
#include <vector>

#include "export/extract.h"
#include "tool_command.h"
#include "tool_desktop.h"

namespace {

int RunExtract(const std::vector<std::string>& args);

ToolCommand gExtract("extract", "SHOW DIR [EXT]",
                     "writes each embedded image of SHOW unchanged into DIR, as the File menu's Extract does",
                     "The images are written as image0.EXT, image1.EXT, ... by id (EXT defaults to\n"
                     "JPG); the show plays the highest id first. DIR must exist.\n",
                     RunExtract);

int RunExtract(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        return ToolUsageError(gExtract);
    }
    const std::string& show = args[0];
    if (!IsPlainFile(show)) {
        std::fprintf(stderr, "glimmerly-tool extract: cannot read %s\n", show.c_str());
        return 1;
    }
    const std::string folder = AbsolutePath(args[1]);
    if (folder.empty() || !IsFolder(folder)) {
        std::fprintf(stderr, "glimmerly-tool extract: %s is not a folder\n", args[1].c_str());
        return 1;
    }
    std::string extension = args.size() == 3 ? args[2] : std::string();
    if (!extension.empty() && extension[0] == '.') {
        extension.erase(0, 1);
    }
    if (extension.find('/') != std::string::npos) {
        std::fprintf(stderr, "glimmerly-tool extract: bad extension '%s'\n", args[2].c_str());
        return 2;
    }

    ToolDesktop desktop("extract");
    // Absolute: the dialog changes the working directory before the store
    // is opened.
    const std::string showPath = AbsolutePath(show);
    desktop.SetProgramPath(showPath);
    desktop.SetEmbeddedStorePath(showPath);
    // As if the user had typed the first image's name; without an extension
    // the dialog adds the default one.
    desktop.AnswerSaveDialog(folder + "/image0" + (extension.empty() ? "" : "." + extension));
    const ResultCode result = ExtractEmbeddedImages(nullptr);
    if (result != resOK) {
        std::fprintf(stderr, "glimmerly-tool extract: failed with result %d\n",
                     static_cast<int>(result));
        return 1;
    }
    return 0;
}

}  // namespace
