// glimmerly-tool pack: a self-running show is a copy of the player with a
// zip archive appended whose stored entries RT_RCDATA/0, /1, ... hold the
// pictures as JPEG files. The player plays the highest id first, so the
// pictures are stored last to first: the show plays them in the order given.
// BMP, PNG, GIF and TIFF pictures are re-encoded as JPEG on the way in.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "foundation/file_sp.h"
#include "picture_kind.h"
#include "picture_reencoder.h"
#include "platform/embedded_store.h"
#include "player_location.h"
#include "export/jpeg_writer.h"
#include "readers/jpeg_reader.h"
#include "tool_command.h"

namespace {

// The embedded store reads no more than this.
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;
// Entry times are fixed so the same inputs give the same bytes.
constexpr time_t kEntryTime = 946684800;  // 2000-01-01

// Builds the archive in memory; the pictures must stay alive until it is made.
bool BuildArchive(const std::vector<std::vector<uint8_t>>& pictures, std::vector<uint8_t>& out) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        zip_error_fini(&error);
        return false;
    }
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(buffer);
        return false;
    }
    zip_source_keep(buffer);
    bool ok = true;
    for (size_t id = 0; ok && id < pictures.size(); ++id) {
        const std::vector<uint8_t>& picture = pictures[id];
        zip_source_t* entry = zip_source_buffer(archive, picture.data(), picture.size(), 0);
        std::string name = "RT_RCDATA/" + std::to_string(id);
        zip_int64_t index = entry != nullptr ? zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (entry != nullptr) zip_source_free(entry);
            ok = false;
            break;
        }
        ok = zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0 &&
             zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
    }
    if (!ok) {
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        return false;
    }
    ok = zip_source_open(buffer) == 0;
    if (ok) {
        ok = zip_source_seek(buffer, 0, SEEK_END) == 0;
        zip_int64_t length = ok ? zip_source_tell(buffer) : -1;
        ok = ok && length >= 0 && zip_source_seek(buffer, 0, SEEK_SET) == 0;
        if (ok) {
            out.resize(static_cast<size_t>(length));
            ok = zip_source_read(buffer, out.data(), out.size()) == length;
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return ok;
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Moves the archive's offsets past the player in front of it, so that the
// show is an ordinary zip file to every tool (as `zip -A` would make it).
bool ShiftOffsets(std::vector<uint8_t>& archive, uint64_t shift) {
    const size_t size = archive.size();
    if (size < 22) return false;
    uint8_t* end = archive.data() + size - 22;  // libzip writes no comment
    if (Le32(end) != 0x06054b50u) return false;
    const uint64_t centralSize = Le32(end + 12);
    const uint64_t centralOffset = Le32(end + 16);
    if (centralOffset + centralSize > size - 22) return false;
    for (uint64_t at = centralOffset; at < centralOffset + centralSize;) {
        uint8_t* entry = archive.data() + at;
        if (at + 46 > centralOffset + centralSize || Le32(entry) != 0x02014b50u) return false;
        const uint64_t local = Le32(entry + 42) + shift;
        if (local >= 0xFFFFFFFFu) return false;
        PutLe32(entry + 42, static_cast<uint32_t>(local));
        at += 46 + static_cast<uint64_t>(Le16(entry + 28)) + Le16(entry + 30) + Le16(entry + 32);
    }
    if (centralOffset + shift >= 0xFFFFFFFFu) return false;
    PutLe32(end + 16, static_cast<uint32_t>(centralOffset + shift));
    return true;
}

constexpr const char* kTool = "glimmerly-tool pack";

bool LooksLikeProgram(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F';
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
    if (!ReadFile(path, kMaxPictureBytes, bytes)) {
        const int problem = errno;
        if (problem == EFBIG) {
            std::fprintf(stderr, "%s: %s is over 512 MB\n", kTool, path.c_str());
        } else if (problem == EINVAL) {
            std::fprintf(stderr, "%s: %s is not a picture (not a regular file)\n", kTool, path.c_str());
        } else {
            std::fprintf(stderr, "%s: cannot read %s: %s\n", kTool, path.c_str(), std::strerror(problem));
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

// Writes the show beside OUTPUT and renames it into place, so a failure
// never leaves a half-written show or destroys an older one.
bool WriteShow(const std::string& output, const std::vector<uint8_t>& program,
               const std::vector<uint8_t>& archive) {
    std::string temp = output + ".XXXXXX";
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", kTool, output.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, program.data(), program.size()) && WriteAll(fd, archive.data(), archive.size()) &&
              ::fchmod(fd, 0755) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", kTool, output.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", kTool, output.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

int RunPack(const std::vector<std::string>& args);

ToolCommand gPack("pack", "[--player PATH] OUTPUT PICTURE...",
                  "writes OUTPUT, a self-running show of the PICTUREs in the order given",
                  "The show is a copy of the player carrying the pictures inside its own file;\n"
                  "run it and it plays them full screen, one pass, then ends. JPEG pictures are\n"
                  "carried as they are; BMP, PNG, GIF and TIFF pictures are re-encoded as JPEG at\n"
                  "quality 95, a line saying so for each. Anything that is not a picture is\n"
                  "refused, naming the file, and no show is written. Long lists say how far\n"
                  "packing has got.\n"
                  "\n"
                  "The player is `glimmerly` beside glimmerly-tool, else the installed one;\n"
                  "--player PATH names another (a show given as the player loses its pictures).\n",
                  RunPack);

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
    std::vector<uint8_t> program;
    if (!ReadFile(player, UINT64_MAX >> 1, program)) {
        std::fprintf(stderr, "%s: cannot read the player %s: %s\n", kTool, player.c_str(), std::strerror(errno));
        return 1;
    }
    // A player that is itself a show gives up its old pictures.
    uint64_t archiveBegin = 0;
    if (plat::EmbeddedStore::LocateArchive(player, nullptr, &archiveBegin) && archiveBegin <= program.size()) {
        program.resize(static_cast<size_t>(archiveBegin));
    }

    const size_t count = files.size() - 1;
    std::vector<std::vector<uint8_t>> pictures(count);
    CProgressLine progress(count);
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
    std::vector<uint8_t> archive;
    if (!BuildArchive(pictures, archive) || !ShiftOffsets(archive, program.size())) {
        std::fprintf(stderr, "%s: cannot build the archive\n", kTool);
        return 1;
    }
    return WriteShow(output, program, archive) ? 0 : 1;
}

}  // namespace
