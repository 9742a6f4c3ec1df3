// glimmerly-tool export: the Community menu's RealPix export for a list of
// pictures, with the save dialog's answer given on the command line: writes
// OUTPUT (".htm" added to a bare name) and beside it the data folder
// "<OUTPUT's base name> data" with realpix.rpm, realpix.rp and the pictures
// fitted into 300 x 200 as image0.jpg, image1.jpg, ... An existing data
// folder is refused, as the dialog refuses it.

#include <cstdio>
#include <string>
#include <vector>

#include "export/realpix_export.h"
#include "foundation/file_sp_array.h"
#include "tool_command.h"
#include "tool_desktop.h"

namespace {

int RunExport(const std::vector<std::string>& args);

ToolCommand gExport("export", "OUTPUT.htm PICTURE...",
                    "writes the RealPix presentation of the PICTUREs, as the Community menu's export does",
                    "The page is OUTPUT.htm (\".htm\" added to a bare name); beside it the folder\n"
                    "\"OUTPUT data\" gets realpix.rpm, realpix.rp and the pictures fitted into\n"
                    "300 x 200 as image0.jpg, image1.jpg, ... An existing data folder is refused.\n",
                    RunExport);

int RunExport(const std::vector<std::string>& args) {
    if (args.empty()) {
        return ToolUsageError(gExport);
    }
    const std::string page = AbsolutePath(args[0]);
    if (page.empty() || page.back() == '/' || IsFolder(page)) {
        std::fprintf(stderr, "glimmerly-tool export: cannot name the page %s\n", args[0].c_str());
        return 2;
    }
    CFileSpArray pictures(static_cast<uint32_t>(args.size()), 8, 1.0f);
    for (size_t i = 1; i < args.size(); ++i) {
        CFileSp spec;
        if (spec.Set(args[i].c_str()) != resOK || pictures.Append(spec) != resOK) {
            std::fprintf(stderr, "glimmerly-tool export: cannot name %s\n", args[i].c_str());
            return 2;
        }
    }

    ToolDesktop desktop("export");
    desktop.AnswerSaveDialog(page);
    CRealPixExport exporter;
    const ResultCode result = exporter.Run(&pictures);
    if (result != resOK) {
        std::fprintf(stderr, "glimmerly-tool export: failed with result %d\n",
                     static_cast<int>(result));
        return 1;
    }
    return 0;
}

}  // namespace
