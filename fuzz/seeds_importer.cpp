// Writes the seed corpus of fuzz_importer: small whole PNG, GIF and TIFF
// files.
// Usage: seeds_importer <output-folder>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "support/jpeg_fixture.h"

// Wrong arguments return 2 before anything is created; a failed write returns 1 and leaves the
// earlier seeds in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_importer <output-folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    // Makes only the last folder of the path. An existing one is fine, so the result is not
    // checked, and a missing parent shows up as a failed write below.
    mkdir(out.c_str(), 0755);
    using testing_support::ClaimingGif;
    using testing_support::ClaimingPng;
    using testing_support::ClaimingTiff;
    // The name is appended to the output folder as it stands, so it carries its extension.
    struct Seed {
        const char* name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"grey-16x16.png", ClaimingPng(16, 16)},
        {"rgba-8x4.png", ClaimingPng(8, 4, 6)},
        {"wide-200x3.png", ClaimingPng(200, 3)},
        {"one-1x1.gif", ClaimingGif(1, 1, 1, 1)},
        {"screen-10x10.gif", ClaimingGif(10, 10, 1, 1)},
        {"grey-8x8.tif", ClaimingTiff(8, 8, 64)},
        {"grey-64x1.tif", ClaimingTiff(64, 1, 64)},
    };
    for (const Seed& seed : seeds) {
        if (!testing_support::WriteBytes(out + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "seeds_importer: cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
