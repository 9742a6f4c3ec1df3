// Writes the seed corpus of fuzz_jpeg: small JPEG files of the kinds the
// reader meets (grayscale, colour with and without subsampling, progressive,
// restart markers, CMYK) and one cut short.
// Usage: seeds_jpeg <output-folder>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/jpeg_fixture.h"

using testing_support::EncodeJpeg;
using testing_support::JpegKind;
using testing_support::JpegOptions;

// Makes all pictures in memory first, then writes them, stopping with 1 at the first that is empty
// or cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_jpeg <output-folder>\n");
        return 2;
    }
    std::string out = argv[1];
    mkdir(out.c_str(), 0755);

    std::vector<uint8_t> rgb = testing_support::MakeColourfulRgb(40, 24);
    // Both sides are one more than a multiple of 8, so the last blocks across and down are only
    // partly covered by the picture.
    std::vector<uint8_t> gray(17 * 9);
    // The cast wraps at 256, so pixel 20 becomes 260 - 256 = 4; all 153 values differ.
    for (size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<uint8_t>(i * 13);
    std::vector<uint8_t> cmyk = testing_support::MakeSolid(16, 8, JpegKind::Cmyk, {20, 200, 40, 10});

    // Each option set changes one setting and leaves the rest at their defaults, so a seed stands
    // for one feature.
    JpegOptions low;
    low.quality = 30;
    JpegOptions progressive;
    progressive.progressive = true;
    JpegOptions restarts;
    restarts.restartRows = 1;
    JpegOptions full;
    full.fullChroma = true;

    struct Seed {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = EncodeJpeg(rgb, 40, 24, JpegKind::Rgb);
    // Keeps the first two thirds, so 900 bytes become 600.
    cut.resize(cut.size() * 2 / 3);
    std::vector<Seed> seeds = {
        {"gray-17x9.jpg", EncodeJpeg(gray, 17, 9, JpegKind::Gray)},
        {"rgb-40x24.jpg", EncodeJpeg(rgb, 40, 24, JpegKind::Rgb, low)},
        {"rgb-444-40x24.jpg", EncodeJpeg(rgb, 40, 24, JpegKind::Rgb, full)},
        {"rgb-progressive-40x24.jpg", EncodeJpeg(rgb, 40, 24, JpegKind::Rgb, progressive)},
        {"rgb-restarts-40x24.jpg", EncodeJpeg(rgb, 40, 24, JpegKind::Rgb, restarts)},
        {"cmyk-16x8.jpg", EncodeJpeg(cmyk, 16, 8, JpegKind::Cmyk)},
        {"rgb-cut.jpg", cut},
    };
    for (const Seed& seed : seeds) {
        // An empty vector is treated as a failed encoding and is tested first, so no empty seed is
        // written.
        if (seed.bytes.empty() || !testing_support::WriteBytes(out + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "seeds_jpeg: cannot make %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
