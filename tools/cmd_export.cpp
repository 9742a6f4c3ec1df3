// glimmerly-tool export: the Community menu's RealPix export for a list of
// pictures, with the save dialog's answer given on the command line: writes
// OUTPUT (".htm" added to a bare name) and beside it the data folder
// "<OUTPUT's base name> data" with realpix.rpm, realpix.rp and the pictures
// fitted into 300 x 200 as image0.jpg, image1.jpg, ... An existing data
// folder is refused, as the dialog refuses it. Unlike the menu's, the
// tool's export takes every kind of picture the player shows, upright, and
// checks and decodes all of them before it writes anything.

#include <string>
#include <vector>

#include "export/realpix_export.h"
#include "export_pictures.h"
#include "foundation/file_sp_array.h"
#include "picture_check.h"
#include "tool_command.h"
#include "tool_desktop.h"
#include "tool_report.h"

namespace {

constexpr const char* kTool = "glimmerly-tool export";

int RunExport(const std::vector<std::string>& args);

ToolCommand gExport("export", "OUTPUT.htm PICTURE...",
                    "writes the RealPix presentation of the PICTUREs, as the Community menu's export does",
                    "The page is OUTPUT.htm (\".htm\" added to a bare name); beside it the folder\n"
                    "\"OUTPUT data\" gets realpix.rpm, realpix.rp and the pictures fitted into\n"
                    "300 x 200 as image0.jpg, image1.jpg, ... PICTUREs may be JPEG, BMP or any\n"
                    "type the importer reads (PNG, GIF, TIFF), each decoded as the player decodes\n"
                    "it and turned upright from its EXIF orientation. Every picture is checked and\n"
                    "decoded before anything is written: one that cannot be shown is named with\n"
                    "the reason and nothing is written. An existing data folder is refused, and one\n"
                    "that cannot be created is refused with the cause.\n",
                    RunExport);

// The dialog's own check of the data folder, made before the pictures are
// decoded: a refused folder costs no decoding. True when it is free.
bool DataFolderFree(const std::string& page) {
    ToolDesktop desktop("export");
    return CRealPixExport::RealPixDialogHook(nullptr, plat::SaveHookEvent::FileOk, page);
}

int RunExport(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        return ToolUsageError(gExport);
    }
    const std::string page = AbsolutePath(args[0]);
    if (page.empty() || page.back() == '/' || IsFolder(page)) {
        ToolSay(kTool, "cannot name the page " + args[0]);
        return 2;
    }
    const std::vector<std::string> inputs(args.begin() + 1, args.end());
    CFileSpArray list(static_cast<uint32_t>(inputs.size()), 8, 1.0f);
    for (const std::string& input : inputs) {
        CFileSp spec;
        if (spec.Set(input.c_str()) != resOK || list.Append(spec) != resOK) {
            ToolSay(kTool, "cannot name " + input + " (a path too long for the player)");
            return 2;
        }
    }
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < list.Count(); ++i) paths.push_back(list.At(i).path);
    const std::vector<CheckedPicture> checked = CheckPictures(paths, inputs);
    const std::vector<std::string> refused = LeftOutLines(checked, "");
    for (const std::string& line : refused) {
        ToolSay(kTool, line);
    }
    if (!refused.empty()) {
        ToolSay(kTool, "nothing written");
        return 1;
    }
    // The page's name as the dialog would get it: a bare name gains ".htm".
    const std::string chosen = page.find('.', page.rfind('/') + 1) == std::string::npos ? page + ".htm" : page;
    if (!DataFolderFree(chosen)) {
        ToolSay(kTool, "nothing written");
        return 1;
    }

    CRealPixExport exporter;
    CExportPictures pictures;
    std::string problem;
    if (!pictures.Prepare(checked, exporter.exportWidth, exporter.exportHeight, problem)) {
        ToolSay(kTool, problem);
        ToolSay(kTool, "nothing written");
        return 1;
    }
    exporter.fittedReader = [&pictures](uint32_t index, const CFileSp&, CImage** fitted) {
        *fitted = pictures.Take(index);
        return *fitted != nullptr ? resOK : resBadImage;
    };
    ToolDesktop desktop("export");
    desktop.AnswerSaveDialog(page);
    const ResultCode result = exporter.Run(&list);
    if (result != resOK) {
        // The export has said why, unless the dialog was given up.
        if (!desktop.Reported()) {
            ToolSay(kTool, "the export was not written: " + std::string(result == resCancelled ? "cancelled" : "failed"));
        }
        return 1;
    }
    return 0;
}

}  // namespace
