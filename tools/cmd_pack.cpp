// glimmerly-tool pack: a self-running show is a copy of the player carrying
// the pictures as JPEG files with ids 0, 1, ... (show_writer.h: an appended
// archive on Linux, RT_RCDATA resources on Windows). The player plays the
// highest id first, so the pictures are stored last to first: the show
// plays them in the order given. BMP, PNG, GIF and TIFF pictures are
// re-encoded as JPEG on the way in.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "foundation/batch_runner.h"
#include "foundation/file_sp.h"
#include "imaging/image.h"
#include "picture_kind.h"
#include "picture_reencoder.h"
#include "player_location.h"
#include "show_writer.h"
#include "export/jpeg_writer.h"
#include "readers/jpeg_reader.h"
#include "tool_command.h"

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

// Long lists say how far they are: on a terminal one line rewritten in
// place, elsewhere a line at every tenth.
class CProgressLine {
public:
    explicit CProgressLine(size_t total)
        : total_(total), shown_(total >= kLongList), terminal_(isatty(STDERR_FILENO) == 1) {}

    void Done(size_t count) {
        if (!shown_) return;
        if (terminal_) {
            std::fprintf(stderr, "\r%s: %zu of %zu pictures%s", kTool, count, total_, count == total_ ? "\n" : "");
            pending_ = count != total_;
        } else if (count * 10 / total_ != (count - 1) * 10 / total_ || count == total_) {
            std::fprintf(stderr, "%s: %zu of %zu pictures\n", kTool, count, total_);
        }
        std::fflush(stderr);
    }
    // Leaves the terminal line before a message of its own.
    void Break() {
        if (pending_) std::fputc('\n', stderr);
        pending_ = false;
    }

private:
    static constexpr size_t kLongList = 20;
    size_t total_;
    bool shown_;
    bool terminal_;
    bool pending_ = false;  // a terminal line not yet ended
};

// One picture on its way into the show: its bytes as the show will carry
// them, or what is wrong with it, said when its turn comes.
struct PackedPicture {
    PictureKind kind = PictureKind::None;
    bool read = false;
    int readError = 0;  // errno of a failed read
    bool ok = false;
    std::string problem;
    // A picture decoded on the caller's thread, for a worker to encode.
    std::unique_ptr<CImage> decoded;
    std::vector<uint8_t> bytes;
};

// What is wrong with a file that could not be read, or is no picture; false.
bool SayWhy(const std::string& path, const PackedPicture& picture) {
    if (!picture.read) {
        if (picture.readError == EFBIG) {
            std::fprintf(stderr, "%s: %s is over 512 MB\n", kTool, path.c_str());
        } else if (picture.readError == EINVAL) {
            std::fprintf(stderr, "%s: %s is not a picture (not a regular file)\n", kTool, path.c_str());
        } else {
            std::fprintf(stderr, "%s: cannot read %s: %s\n", kTool, path.c_str(), std::strerror(picture.readError));
        }
    } else if (picture.kind == PictureKind::None && LooksLikeProgram(picture.bytes)) {
        std::fprintf(stderr,
                     "%s: %s is a program, not a picture (the player is found by itself; "
                     "--player PATH names another)\n",
                     kTool, path.c_str());
    } else if (picture.kind == PictureKind::None) {
        std::fprintf(stderr, "%s: %s is not a picture (JPEG, BMP, PNG, GIF or TIFF)\n", kTool, path.c_str());
    } else {
        std::fprintf(stderr, "%s: %s\n", kTool, picture.problem.c_str());
    }
    return false;
}

// The pictures read, checked and re-encoded on the workers (the importer's
// decoding on this thread, a few pictures ahead), and taken in the order
// given: messages, progress and the first failure exactly as one at a time.
class CPackJob : public CBatchJob {
public:
    CPackJob(const std::vector<std::string>& files, std::vector<std::vector<uint8_t>>& pictures, size_t slots)
        : files_(files), pictures_(pictures), slots_(slots), progress_(pictures.size()) {}

    void Begin(size_t index, size_t slot) override {
        PackedPicture& picture = slots_[slot];
        picture = PackedPicture();
        picture.kind = PictureKindOf(Path(index));
        if (picture.kind == PictureKind::Imported && Read(index, picture)) {
            picture.ok = reencoder_.Decode(Path(index), picture.kind, picture.decoded, picture.problem);
        }
    }

    void Work(size_t index, size_t slot) override {
        PackedPicture& picture = slots_[slot];
        const std::string& path = Path(index);
        switch (picture.kind) {
        case PictureKind::Jpeg:
            picture.ok = Read(index, picture) && IsReadableJpeg(path);
            if (!picture.ok) {
                picture.problem = path + " is not a JPEG picture that can be read";
            }
            break;
        case PictureKind::Bmp:
            picture.ok = Read(index, picture) &&
                         reencoder_.Decode(path, picture.kind, picture.decoded, picture.problem);
            break;
        case PictureKind::Imported:
            break;  // decoded by Begin
        case PictureKind::None:
            (void)Read(index, picture);
            break;
        }
        if (picture.ok && picture.decoded != nullptr) {
            picture.ok = CPictureReencoder::Encode(path, *picture.decoded, picture.bytes, picture.problem);
            picture.decoded.reset();
        }
    }

    bool Deliver(size_t index, size_t slot) override {
        PackedPicture picture = std::move(slots_[slot]);
        slots_[slot] = PackedPicture();
        const std::string& path = Path(index);
        if (!picture.read || !picture.ok || picture.kind == PictureKind::None) {
            SayWhy(path, picture);
            progress_.Break();
            return false;
        }
        if (picture.kind != PictureKind::Jpeg) {
            std::printf("%s: %s re-encoded as JPEG (quality %d)\n", kTool, path.c_str(),
                        JpegQualityPercent(kReencodeQuality));
            std::fflush(stdout);
        }
        total_ += picture.bytes.size();
        // The first picture given gets the highest id, which plays first.
        pictures_[pictures_.size() - 1 - index] = std::move(picture.bytes);
        if (total_ > kMaxPictureBytes) {
            progress_.Break();
            std::fprintf(stderr, "%s: the pictures come to more than 512 MB\n", kTool);
            return false;
        }
        progress_.Done(index + 1);
        delivered_ = index + 1;
        return true;
    }

    // Every picture went in.
    bool Complete() const { return delivered_ == pictures_.size(); }

private:
    const std::string& Path(size_t index) const { return files_[index + 1]; }
    bool Read(size_t index, PackedPicture& picture) {
        picture.read = ReadFile(Path(index), kMaxPictureBytes, picture.bytes);
        picture.readError = picture.read ? 0 : errno;
        return picture.read;
    }

    const std::vector<std::string>& files_;
    std::vector<std::vector<uint8_t>>& pictures_;
    std::vector<PackedPicture> slots_;
    CPictureReencoder reencoder_;
    CProgressLine progress_;
    uint64_t total_ = 0;
    size_t delivered_ = 0;
};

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
    CBatchRunner runner;
    CPackJob job(files, pictures, runner.SlotCount());
    (void)runner.Run(job, count);
    if (!job.Complete()) {
        return 1;
    }
    if (!WriteShow(output, player, pictures, problem)) {
        std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
