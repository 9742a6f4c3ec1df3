// glimmerly-tool pack on Windows: a self-running show is a copy of the
// player whose RT_RCDATA resources 0, 1, ... hold the pictures, written with
// BeginUpdateResourceA/UpdateResourceA/EndUpdateResourceA.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/embedded_store.h"
#include "tool_command.h"

namespace {

// The embedded store reads no more than this.
constexpr uint64_t kMaxPictureBytes = 512ull * 1024 * 1024;

// The size is compared with the limit before the buffer is allocated, so an oversized file costs
// no memory. A file of exactly limit bytes still passes.
bool ReadFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    // Asking for exactly the file's size does not run into end of file, so good() holds after a
    // full read, while a short read sets the fail bit and gives false. An empty file counts as
    // read here; RunPack turns it down itself.
    return in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())).good() ||
           bytes.empty();
}

int RunPack(const std::vector<std::string>& args) {
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: glimmerly-tool pack OUTPUT PLAYER PICTURE...\n");
        return 2;
    }
    const std::string& output = args[0];
    const std::string& player = args[1];
    std::vector<std::pair<int, std::vector<uint8_t>>> pictures;
    uint64_t total = 0;
    for (size_t i = 2; i < args.size(); ++i) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(args[i], kMaxPictureBytes, bytes) || bytes.empty()) {
            std::fprintf(stderr, "glimmerly-tool pack: cannot read the picture %s (or it is empty or over 512 MB)\n",
                         args[i].c_str());
            return 1;
        }
        total += bytes.size();
        // The limit holds for the sum as well as for each file: two pictures of 300 MB each pass
        // ReadFile, but the second brings the total to 600 MB and ends the run. Output has not
        // been touched at this point.
        if (total > kMaxPictureBytes) {
            std::fprintf(stderr, "glimmerly-tool pack: the pictures come to more than 512 MB\n");
            return 1;
        }
        // Ids follow argument order from 0: with three pictures, args[2] gets id 0 and args[4]
        // gets id 2, which the show plays first.
        pictures.emplace_back(static_cast<int>(i - 2), std::move(bytes));
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(player, error)) {
        std::fprintf(stderr, "glimmerly-tool pack: cannot read the player %s\n", player.c_str());
        return 1;
    }
    // When both paths name the same file there is nothing to copy and the resources are written
    // into it directly. An output that does not exist yet is not equivalent, so it takes the copy;
    // copy_file then sets error afresh, so a leftover from this test is not mistaken for a copy
    // failure.
    if (!std::filesystem::equivalent(player, output, error)) {
        std::filesystem::copy_file(player, output, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "glimmerly-tool pack: cannot create %s: %s\n", output.c_str(),
                         error.message().c_str());
            return 1;
        }
    }
    // A player that is itself a show gives up its old pictures.
    uint32_t systemError = 0;
    // This has to follow the copy, which replaces the whole output file and would wipe out
    // resources written earlier.
    if (!plat::EmbeddedStore::WriteResources(output, pictures, &systemError)) {
        std::fprintf(stderr, "glimmerly-tool pack: cannot write %s (system error %u)\n", output.c_str(),
                     static_cast<unsigned>(systemError));
        std::filesystem::remove(output, error);
        return 1;
    }
    return 0;
}

ToolCommand gPack("pack", "OUTPUT PLAYER PICTURE...",
                  "writes a self-running show: a copy of PLAYER carrying the PICTUREs (JPEG files) as\n"
                  "      RT_RCDATA resources 0, 1, ... in argument order. The show plays the\n"
                  "      highest id first and id 0 last, so list the pictures in reverse play order.",
                  RunPack);

}  // namespace
