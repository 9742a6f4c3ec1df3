// Writes the seed corpus of fuzz_store: program files carrying an appended
// archive of one to three pictures, one with a comment after the archive,
// and one with no archive at all.
// Usage: seeds_store <output-folder>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "support/jpeg_fixture.h"

using testing_support::HostileFile;
using testing_support::ProgramWithArchive;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_store <output-folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    std::vector<uint8_t> program = {0x7F, 'E', 'L', 'F'};
    program.resize(200, 0x90);
    const std::vector<uint8_t> picture = testing_support::EncodeJpeg(
        testing_support::MakeColourfulRgb(16, 8), 16, 8, testing_support::JpegKind::Rgb);
    std::vector<uint8_t> commented = ProgramWithArchive(program, {{"RT_RCDATA/0", picture}});
    commented[commented.size() - 2] = 3;  // comment length
    commented.insert(commented.end(), {'o', 's', 't'});
    struct Seed {
        const char* name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"one", ProgramWithArchive(program, {{"RT_RCDATA/0", picture}})},
        {"three", ProgramWithArchive(program, {{"RT_RCDATA/0", picture}, {"RT_RCDATA/1", {0xFF, 0xD8, 0xFF, 0xD9}},
                                               {"RT_RCDATA/2", picture}})},
        {"gap", ProgramWithArchive(program, {{"RT_RCDATA/0", picture}, {"RT_RCDATA/2", picture}})},
        {"other-names", ProgramWithArchive(program, {{"readme.txt", {'h', 'i'}}, {"RT_RCDATA/0", picture}})},
        {"commented", commented},
        {"no-archive", program},
    };
    for (const Seed& seed : seeds) {
        if (!testing_support::WriteBytes(out + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "seeds_store: cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
