// glimmerly-tool extract: the File menu's Extract for a packed show, with the
// save dialog's answer given on the command line: every embedded image of
// SHOW is written unchanged into DIR as image0, image1, ... with the
// extension EXT (JPG when none is given).

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "export/extract.h"
#include "platform/embedded_store.h"
#include "tool_command.h"
#include "tool_desktop.h"
#include "tool_report.h"

namespace {

constexpr const char* kTool = "glimmerly-tool extract";

int RunExtract(const std::vector<std::string>& args);

ToolCommand gExtract("extract", "SHOW DIR [EXT]",
                     "writes each embedded image of SHOW unchanged into DIR, as the File menu's Extract does",
                     "The images are written as image0.EXT, image1.EXT, ... by id (EXT defaults to\n"
                     "JPG); the show plays the highest id first. DIR must exist. A file that carries\n"
                     "no pictures is said to hold no show, with status 1.\n",
                     RunExtract);

int RunExtract(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        return ToolUsageError(gExtract);
    }
    const std::string& show = args[0];
    bool plain = false;
    const bool read = PlainFileStatus(show, plain);
    if (!read || !plain) {
        ToolSay(kTool, "cannot read " + show + ": " + (read ? "not a file" : std::strerror(errno)));
        return 1;
    }
    {
        plat::EmbeddedStore store(show);
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!store.Find("RT_RCDATA", 0, &data, &size)) {
            ToolSay(kTool, show + " holds no show: no embedded pictures");
            return 1;
        }
    }
    const std::string folder = AbsolutePath(args[1]);
    if (folder.empty() || !IsFolder(folder)) {
        ToolSay(kTool, args[1] + " is not a folder");
        return 1;
    }
    std::string extension = args.size() == 3 ? args[2] : std::string();
    if (!extension.empty() && extension[0] == '.') {
        extension.erase(0, 1);
    }
    if (extension.find('/') != std::string::npos) {
        ToolSay(kTool, "bad extension '" + args[2] + "'");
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
        // What failed has been said, unless the dialog refused the name.
        if (!desktop.Reported()) {
            ToolSay(kTool, "nothing was extracted: the name " + folder + "/image0 was refused");
        }
        return 1;
    }
    return 0;
}

}  // namespace
