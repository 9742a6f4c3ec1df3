// Makes a self-running show with many tiny embedded pictures, for the
// end-to-end tests of a show's start and end:
//
//   glimmerly_many_pictures PLAYER OUTPUT COUNT [FIRST]
//
// OUTPUT is a copy of PLAYER with an appended archive of COUNT stored
// entries "RT_RCDATA/0" ... of one byte each, 0xFF: not a picture any
// reader takes. With FIRST, the entry the show plays first (the highest id)
// holds the bytes of that file instead, so that its start can be seen.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/player_show.h"

namespace {

bool CopyFile(const char* from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out) {
        return false;
    }
    out << in.rdbuf();
    return static_cast<bool>(out);
}

// The archive on its own; the store finds it at the end of the program.
bool WriteArchive(const std::string& path, long count, const std::vector<unsigned char>& first) {
    std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
    blobs.reserve(static_cast<size_t>(count));
    for (long id = 0; id < count; ++id) {
        const bool shownFirst = id == count - 1 && !first.empty();
        blobs.emplace_back(static_cast<int>(id),
                           shownFirst ? std::vector<uint8_t>(first.begin(), first.end()) : std::vector<uint8_t>{0xFF});
    }
    return testing_support::WriteEmbeddedStore(path, blobs);
}

bool Append(const std::string& from, const char* to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::app);
    out << in.rdbuf();
    return static_cast<bool>(in) && static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s PLAYER OUTPUT COUNT [FIRST]\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[3], nullptr, 10);
    if (count < 1) {
        std::fprintf(stderr, "%s: COUNT must be positive\n", argv[0]);
        return 2;
    }
    std::vector<unsigned char> first;
    if (argc == 5) {
        std::ifstream in(argv[4], std::ios::binary);
        first.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (first.empty()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[4]);
            return 1;
        }
    }
    const std::string archive = std::string(argv[2]) + ".zip";
    const bool made = CopyFile(argv[1], argv[2]) && WriteArchive(archive, count, first) &&
                      Append(archive, argv[2]) && chmod(argv[2], 0755) == 0;
    std::remove(archive.c_str());
    if (!made) {
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
