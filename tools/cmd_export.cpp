// glimmerly-tool export: the Community menu's RealPix export for a list of
// pictures, with the save dialog's answer given on the command line: writes
// OUTPUT (".htm" added to a bare name) and beside it the data folder
// "<OUTPUT's base name> data" with realpix.rpm, realpix.rp and the pictures
// fitted into 300 x 200 as image0.jpg, image1.jpg, ... An existing data
// folder is refused, as the dialog refuses it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/realpix_export.h"
#include "foundation/file_sp_array.h"
#include "tool_command.h"
#include "tool_desktop.h"

namespace {

int RunExport(const std::vector<std::string>& args);

ToolCommand gExport("export", "[--workers N] OUTPUT.htm PICTURE...",
                    "writes the RealPix presentation of the PICTUREs, as the Community menu's export does",
                    "The page is OUTPUT.htm (\".htm\" added to a bare name); beside it the folder\n"
                    "\"OUTPUT data\" gets realpix.rpm, realpix.rp and the pictures fitted into\n"
                    "300 x 200 as image0.jpg, image1.jpg, ... An existing data folder is refused.\n"
                    "The pictures are read N at a time (by default as many as the machine has\n"
                    "cores) and written in the order given.\n",
                    RunExport);

// The value of --workers: 1 to 1024.
bool ParseWorkers(const std::string& text, int32_t* workers) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < 1 || value > 1024) {
        return false;
    }
    *workers = static_cast<int32_t>(value);
    return true;
}

int RunExport(const std::vector<std::string>& allArgs) {
    std::vector<std::string> args = allArgs;
    int32_t workers = 0;
    if (args.size() >= 2 && args[0] == "--workers") {
        if (!ParseWorkers(args[1], &workers)) {
            std::fprintf(stderr, "glimmerly-tool export: --workers takes a number from 1 to 1024\n");
            return 2;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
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
    exporter.workers = workers;
    const ResultCode result = exporter.Run(&pictures);
    if (result != resOK) {
        std::fprintf(stderr, "glimmerly-tool export: failed with result %d\n",
                     static_cast<int>(result));
        return 1;
    }
    return 0;
}

}  // namespace
