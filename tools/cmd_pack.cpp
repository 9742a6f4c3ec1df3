// glimmerly-tool pack: a self-running show is a copy of the player carrying
// the pictures as JPEG files with ids 0, 1, ... (show_writer.h: an appended
// archive on Linux, RT_RCDATA resources on Windows). The player plays the
// highest id first, so the pictures are stored last to first: the show
// plays them in show order. Every picture's header is checked before
// anything is written; pictures stored turned are turned upright, BMP, PNG,
// GIF and TIFF pictures are re-encoded as JPEG on the way in.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_bytes.h"
#include "foundation/result_text.h"
#include "jpeg_turn.h"
#include "picture_check.h"
#include "picture_kind.h"
#include "picture_reencoder.h"
#include "player_location.h"
#include "progress_line.h"
#include "show_options.h"
#include "show_pictures.h"
#include "show_writer.h"
#include "export/jpeg_writer.h"
#include "tool_command.h"
#include "tool_report.h"

namespace {

// The embedded store reads no more than this.
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;
constexpr const char* kTool = "glimmerly-tool pack";

// What is said on the way in, for a picture that does not go in as it is.
void Tell(const std::string& text) {
    std::printf("%s: %s\n", kTool, text.c_str());
    std::fflush(stdout);
}

// The bytes of one checked picture as the show will carry them; false after
// saying why.
bool PreparePicture(const CheckedPicture& picture, CPictureReencoder& reencoder, std::vector<uint8_t>& bytes) {
    std::string why;
    if (picture.kind == PictureKind::Jpeg) {
        const ResultCode read = ReadFileBytes(picture.path.c_str(), kMaxPictureBytes, bytes);
        if (read != resOK) {
            ToolSay(kTool, read == resNoMemory ? picture.label + " is over 512 MB"
                                               : "cannot read " + picture.label + ": " + ResultText(read));
            return false;
        }
        if (!picture.Turned()) {
            return true;
        }
        TurnedJpeg turned;
        if (!TurnJpegUpright(bytes.data(), bytes.size(), picture.exif.orientation, turned, why)) {
            ToolSay(kTool, picture.label + ": cannot be turned upright: " + why);
            return false;
        }
        bytes = std::move(turned.bytes);
        Tell(picture.label + (turned.way == TurnWay::Lossless
                                  ? " turned upright, losslessly"
                                  : " turned upright, re-encoded at quality " + std::to_string(kTurnReencodeQuality) +
                                        " (its size allows no lossless turn)"));
        return true;
    }
    if (!reencoder.Reencode(picture.path, picture.kind, picture.exif.orientation, bytes, why)) {
        ToolSay(kTool, picture.label + ": " + why);
        return false;
    }
    Tell(picture.label + " re-encoded as JPEG (quality " + std::to_string(JpegQualityPercent(kReencodeQuality)) +
         ")" + (picture.Turned() ? ", turned upright" : ""));
    return true;
}

// The checked pictures in show order; empty after saying why when any of
// them cannot go in.
std::vector<CheckedPicture> ChoosePictures(const std::vector<std::string>& inputs, const ShowOptions& options,
                                           int& status) {
    CShowPictures pictures;
    std::string problem;
    status = pictures.Choose(inputs, options, problem);
    if (status != 0) {
        ToolSay(kTool, problem);
        return {};
    }
    status = 1;
    for (std::string line : pictures.LeftOut("")) {
        const std::string program = ": a program, not a picture";
        if (line.size() > program.size() && line.compare(line.size() - program.size(), program.size(), program) == 0) {
            line += " (the player is found by itself; --player PATH names another)";
        }
        ToolSay(kTool, line);
    }
    const size_t refused = pictures.LeftOutCount();
    if (refused != 0) {
        ToolSay(kTool, refused == 1 ? "no show written"
                                    : "no show written: " + std::to_string(refused) + " pictures cannot go in");
        return {};
    }
    if (pictures.Shown().empty()) {
        ToolSay(kTool, "no pictures in " + inputs[0] + "; no show written");
        return {};
    }
    status = 0;
    return pictures.Shown();
}

int RunPack(const std::vector<std::string>& args);

const std::string kPackDetails = std::string(
    "The show is a copy of the player carrying the pictures inside its own file;\n"
    "run it and it plays them full screen, one pass, then ends. PICTUREs go in the\n"
    "order given unless --order is given; a FOLDER's pictures are sorted (natural\n"
    "order by default). The header of every picture is read first: anything that\n"
    "cannot be shown (not a picture, damaged, a format the importer does not read)\n"
    "is named with the reason, and no show is written. JPEG pictures are carried as\n"
    "they are, or turned upright when their EXIF orientation says they are stored\n"
    "turned or mirrored: losslessly where the picture's size allows it, else\n"
    "re-encoded at quality 95. BMP, PNG, GIF and TIFF pictures are re-encoded as\n"
    "JPEG at quality 95, upright. A line says so for each. Long lists say how far\n"
    "packing has got.\n"
    "\n") + kOrderOptionsHelp + "\n" + kPlayerLocationHelp;

ToolCommand gPack("pack", "[--order ORDER] [--recursive] [--player PATH] OUTPUT (FOLDER | PICTURE...)",
                  "writes OUTPUT, a self-running show of the PICTUREs (or a FOLDER's) in show order",
                  kPackDetails.c_str(), RunPack);

int RunPack(const std::vector<std::string>& args) {
    ShowOptions options;
    if (!ParseShowOptions(kTool, args, kPlayerOption | kOrderOptions, options)) {
        return ToolUsageError(gPack);
    }
    if (options.operands.size() < 2) {
        return ToolUsageError(gPack);
    }
    const std::string output = options.operands[0];
    const std::vector<std::string> inputs(options.operands.begin() + 1, options.operands.end());
    std::string player;
    std::string problem;
    if (!FindPlayer(options.player, player, problem)) {
        ToolSay(kTool, problem);
        return 1;
    }
    int status = 0;
    const std::vector<CheckedPicture> chosen = ChoosePictures(inputs, options, status);
    if (status != 0) {
        return status == 2 ? ToolUsageError(gPack) : status;
    }
    const size_t count = chosen.size();
    std::vector<std::vector<uint8_t>> pictures(count);
    CProgressLine progress(kTool, count);
    CPictureReencoder reencoder;
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        // The first picture gets the highest id, which plays first.
        std::vector<uint8_t>& bytes = pictures[count - 1 - i];
        if (!PreparePicture(chosen[i], reencoder, bytes)) {
            progress.Break();
            ToolSay(kTool, "no show written");
            return 1;
        }
        total += bytes.size();
        if (total > kMaxPictureBytes) {
            progress.Break();
            ToolSay(kTool, "the pictures come to more than 512 MB; no show written");
            return 1;
        }
        progress.Done(i + 1);
    }
    if (!WriteShow(output, player, pictures, problem)) {
        ToolSay(kTool, problem);
        return 1;
    }
    return 0;
}

}  // namespace
