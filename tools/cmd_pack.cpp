// glimmerly-tool pack: a self-running show is a copy of the player carrying
// the pictures as JPEG files with ids 0, 1, ... (show_writer.h: an appended
// archive on Linux, RT_RCDATA resources on Windows). The player plays the
// highest id first, so the pictures are stored last to first: the show
// plays them in show order. Every picture's header is checked before
// anything is written; pictures stored turned are turned upright, BMP, PNG,
// GIF and TIFF pictures are re-encoded as JPEG on the way in.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/batch_runner.h"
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
#include "imaging/image.h"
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

// One checked picture on its way into the show: its bytes as the show will
// carry them, and what is said of it (on its turn, in show order).
struct PackedPicture {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string told;      // a line for standard output
    std::string problem;   // why it cannot go in
    // A picture of the importer's types, decoded on the platform layer's
    // thread for a worker to encode.
    std::unique_ptr<CImage> decoded;
};

// A JPEG carried as it is, or turned upright; on any thread.
void PrepareJpeg(const CheckedPicture& picture, PackedPicture& packed) {
    const ResultCode read = ReadFileBytes(picture.path.c_str(), kMaxPictureBytes, packed.bytes);
    if (read != resOK) {
        packed.problem = read == resNoMemory ? picture.label + " is over 512 MB"
                                             : "cannot read " + picture.label + ": " + ResultText(read);
        return;
    }
    if (!picture.Turned()) {
        packed.ok = true;
        return;
    }
    TurnedJpeg turned;
    std::string why;
    if (!TurnJpegUpright(packed.bytes.data(), packed.bytes.size(), picture.exif.orientation, turned, why)) {
        packed.problem = picture.label + ": cannot be turned upright: " + why;
        return;
    }
    packed.bytes = std::move(turned.bytes);
    packed.told = picture.label + (turned.way == TurnWay::Lossless
                                       ? " turned upright, losslessly"
                                       : " turned upright, re-encoded at quality " +
                                             std::to_string(kTurnReencodeQuality) +
                                             " (its size allows no lossless turn)");
    packed.ok = true;
}

// The pictures read, turned and re-encoded on the workers (the importer's
// decoding on this thread, a few pictures ahead), and taken in show order:
// what is said, the progress and the first failure exactly as one at a time.
class CPackJob : public CBatchJob {
public:
    CPackJob(const std::vector<CheckedPicture>& chosen, std::vector<std::vector<uint8_t>>& pictures, size_t slots)
        : chosen_(chosen), pictures_(pictures), slots_(slots), progress_(kTool, chosen.size()) {}

    void Begin(size_t index, size_t slot) override {
        PackedPicture& packed = slots_[slot];
        packed = PackedPicture();
        const CheckedPicture& picture = chosen_[index];
        if (picture.kind != PictureKind::Imported) {
            return;
        }
        CImage* decoded = nullptr;
        std::string why;
        if (DecodeAsPlayer(picture.path, picture.kind, picture.exif.orientation, &decoded, why)) {
            packed.decoded.reset(decoded);
        } else {
            delete decoded;
            packed.problem = picture.label + ": " + why;
        }
    }

    void Work(size_t index, size_t slot) override {
        PackedPicture& packed = slots_[slot];
        const CheckedPicture& picture = chosen_[index];
        if (picture.kind == PictureKind::Jpeg) {
            PrepareJpeg(picture, packed);
            return;
        }
        std::string why;
        if (picture.kind != PictureKind::Imported) {
            CImage* decoded = nullptr;
            if (DecodeAsPlayer(picture.path, picture.kind, picture.exif.orientation, &decoded, why)) {
                packed.decoded.reset(decoded);
            } else {
                delete decoded;
                packed.problem = picture.label + ": " + why;
            }
        }
        if (packed.decoded == nullptr) {
            return;  // said by Begin or above
        }
        if (!EncodeShowJpeg(*packed.decoded, packed.bytes, why)) {
            packed.problem = picture.label + ": " + why;
        } else {
            packed.ok = true;
            packed.told = picture.label + " re-encoded as JPEG (quality " +
                          std::to_string(JpegQualityPercent(kReencodeQuality)) + ")" +
                          (picture.Turned() ? ", turned upright" : "");
        }
        packed.decoded.reset();
    }

    bool Deliver(size_t index, size_t slot) override {
        PackedPicture packed = std::move(slots_[slot]);
        slots_[slot] = PackedPicture();
        if (!packed.ok) {
            ToolSay(kTool, packed.problem);
            progress_.Break();
            ToolSay(kTool, "no show written");
            return false;
        }
        if (!packed.told.empty()) {
            Tell(packed.told);
        }
        total_ += packed.bytes.size();
        // The first picture gets the highest id, which plays first.
        pictures_[pictures_.size() - 1 - index] = std::move(packed.bytes);
        if (total_ > kMaxPictureBytes) {
            progress_.Break();
            ToolSay(kTool, "the pictures come to more than 512 MB; no show written");
            return false;
        }
        progress_.Done(index + 1);
        delivered_ = index + 1;
        return true;
    }

    // Every picture went in.
    bool Complete() const { return delivered_ == pictures_.size(); }

private:
    const std::vector<CheckedPicture>& chosen_;
    std::vector<std::vector<uint8_t>>& pictures_;
    std::vector<PackedPicture> slots_;
    CProgressLine progress_;
    uint64_t total_ = 0;
    size_t delivered_ = 0;
};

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
    std::vector<std::vector<uint8_t>> pictures(chosen.size());
    CBatchRunner runner;
    CPackJob job(chosen, pictures, runner.SlotCount());
    (void)runner.Run(job, chosen.size());
    if (!job.Complete()) {
        return 1;
    }
    if (!WriteShow(output, player, pictures, problem)) {
        ToolSay(kTool, problem);
        return 1;
    }
    return 0;
}

}  // namespace
