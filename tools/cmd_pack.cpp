// glimmerly-tool pack: a self-running show is a copy of the player carrying
// the pictures as JPEG files with ids 0, 1, ... (show_writer.h: an appended
// archive on Linux, RT_RCDATA resources on Windows). The player plays the
// highest id first, so the pictures are stored last to first: the show
// plays them in the order given. BMP, PNG, GIF and TIFF pictures are
// re-encoded as JPEG on the way in.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "picture_kind.h"
#include "picture_reencoder.h"
#include "player_location.h"
#include "progress_line.h"
#include "show_writer.h"
#include "export/jpeg_writer.h"
#include "readers/jpeg_reader.h"
#include "tool_command.h"
#include "tool_desktop.h"

namespace {

// The embedded store reads no more than this.
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;
constexpr const char* kTool = "glimmerly-tool pack";

// A program of either system (an ELF file or a Windows executable): what a
// user may list by mistake among the pictures.
bool LooksLikeProgram(const std::vector<uint8_t>& bytes) {
    const bool elf = bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
    const bool windows = bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
    return elf || windows;
}

// The JPEG reader takes the header, as the player will.
bool IsReadableJpeg(const std::string& path) {
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return false;
    }
    CJpegReader reader(spec);
    return reader.isReady && reader.ReadHeader(true) == resOK;
}

// The bytes of one picture as the show will carry them; false after saying
// why on stderr.
bool PreparePicture(const std::string& path, CPictureReencoder& reencoder, std::vector<uint8_t>& bytes) {
    const ResultCode read = ReadFileBytes(path.c_str(), kMaxPictureBytes, bytes);
    if (read != resOK) {
        if (read == resNoMemory) {
            std::fprintf(stderr, "%s: %s is over 512 MB\n", kTool, path.c_str());
        } else if (read == resInvalid && IsFolder(path)) {
            std::fprintf(stderr, "%s: cannot read %s: Is a directory\n", kTool, path.c_str());
        } else if (read == resInvalid) {
            std::fprintf(stderr, "%s: %s is not a picture (not a regular file)\n", kTool, path.c_str());
        } else {
            std::fprintf(stderr, "%s: cannot read %s: %s\n", kTool, path.c_str(), ResultText(read).c_str());
        }
        return false;
    }
    switch (PictureKindOf(path)) {
    case PictureKind::Jpeg:
        if (!IsReadableJpeg(path)) {
            std::fprintf(stderr, "%s: %s is not a JPEG picture that can be read\n", kTool, path.c_str());
            return false;
        }
        return true;
    case PictureKind::Bmp:
    case PictureKind::Imported: {
        std::string problem;
        if (!reencoder.Reencode(path, PictureKindOf(path), bytes, problem)) {
            std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
            return false;
        }
        std::printf("%s: %s re-encoded as JPEG (quality %d)\n", kTool, path.c_str(),
                    JpegQualityPercent(kReencodeQuality));
        std::fflush(stdout);
        return true;
    }
    case PictureKind::None:
        break;
    }
    if (LooksLikeProgram(bytes)) {
        std::fprintf(stderr,
                     "%s: %s is a program, not a picture (the player is found by itself; "
                     "--player PATH names another)\n",
                     kTool, path.c_str());
    } else {
        std::fprintf(stderr, "%s: %s is not a picture (JPEG, BMP, PNG, GIF or TIFF)\n", kTool, path.c_str());
    }
    return false;
}

int RunPack(const std::vector<std::string>& args);

const std::string kPackDetails = std::string(
    "The show is a copy of the player carrying the pictures inside its own file;\n"
    "run it and it plays them full screen, one pass, then ends. JPEG pictures are\n"
    "carried as they are; BMP, PNG, GIF and TIFF pictures are re-encoded as JPEG at\n"
    "quality 95, a line saying so for each. Anything that is not a picture is\n"
    "refused, naming the file, and no show is written. Long lists say how far\n"
    "packing has got.\n"
    "\n") + kPlayerLocationHelp;

ToolCommand gPack("pack", "[--player PATH] OUTPUT PICTURE...",
                  "writes OUTPUT, a self-running show of the PICTUREs in the order given",
                  kPackDetails.c_str(), RunPack);

int RunPack(const std::vector<std::string>& args) {
    std::string chosenPlayer;
    std::vector<std::string> files;
    if (!SplitPlayerOption(kTool, args, chosenPlayer, files)) {
        return ToolUsageError(gPack);
    }
    if (files.size() < 2) {
        return ToolUsageError(gPack);
    }
    const std::string& output = files[0];
    std::string player;
    std::string problem;
    if (!FindPlayer(chosenPlayer, player, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    const size_t count = files.size() - 1;
    std::vector<std::vector<uint8_t>> pictures(count);
    CProgressLine progress(kTool, count);
    CPictureReencoder reencoder;
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        // The first picture given gets the highest id, which plays first.
        std::vector<uint8_t>& bytes = pictures[count - 1 - i];
        if (!PreparePicture(files[i + 1], reencoder, bytes)) {
            progress.Break();
            return 1;
        }
        total += bytes.size();
        if (total > kMaxPictureBytes) {
            progress.Break();
            std::fprintf(stderr, "%s: the pictures come to more than 512 MB\n", kTool);
            return 1;
        }
        progress.Done(i + 1);
    }
    if (!WriteShow(output, player, pictures, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
