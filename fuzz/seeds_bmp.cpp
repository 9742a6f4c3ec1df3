// Writes the seed corpus of fuzz_bmp: small bitmaps of every bit count and
// header kind the reader takes, plus a few damaged ones.
// Usage: seeds_bmp <output-folder>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"

using testing_support::BmpBuilder;

namespace {

// Entry i is i * 0x010203, so neighbouring entries differ. The mask keeps the top byte zero once
// the product outgrows 24 bits: entry 255 becomes 0x0100FD.
std::vector<uint32_t> Ramp(int entries) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < entries; ++i) palette.push_back(static_cast<uint32_t>(i * 0x010203) & 0xFFFFFF);
    return palette;
}

// Fills the picture with a fixed pattern, so each run gives the same seeds.
BmpBuilder Patterned(int32_t width, int32_t height, uint16_t bits) {
    BmpBuilder bmp(width, height, bits);
    // 32 bits is handled apart because shifting a 32-bit value by 32 is undefined. For 4 bits the
    // mask is 15, and pixel (1, 0) becomes 1.
    uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) bmp.Pixel(x, y, static_cast<uint32_t>(x * 2654435761u + y * 40503u) & mask);
    return bmp;
}

}  // namespace

// Returns 2 for wrong arguments, 1 at the first seed that cannot be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_bmp <output-folder>\n");
        return 2;
    }
    std::string out = argv[1];
    // The result is ignored because the folder may exist already; if it cannot be made, the first
    // write fails.
    mkdir(out.c_str(), 0755);
    struct Seed {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A row of 7 pixels takes 21 bytes, padded to 24, so the 30 bytes cut off are more than one
    // row.
    std::vector<uint8_t> truncated = Patterned(7, 6, 24).Build();
    truncated.resize(truncated.size() - 30);
    // The "used" seeds set the colour count apart from the bit depth: with 2 colours, pixel (1, 0)
    // still asks for index 177, and 300 is more than 8-bit pixels can address.
    std::vector<Seed> seeds = {
        {"rgb24-5x3.bmp", Patterned(5, 3, 24).Build()},
        {"rgb32-3x2.bmp", Patterned(3, 2, 32).Build()},
        {"rgb16-4x3.bmp", Patterned(4, 3, 16).Build()},
        {"mono-9x2.bmp", Patterned(9, 2, 1).Palette(Ramp(2)).Build()},
        {"nibble-3x3.bmp", Patterned(3, 3, 4).Palette(Ramp(16)).Build()},
        {"byte-6x4-used2.bmp", Patterned(6, 4, 8).ColoursUsed(2).Palette(Ramp(2)).Build()},
        {"byte-5x5.bmp", Patterned(5, 5, 8).Palette(Ramp(256)).Build()},
        {"byte-2x2-used300.bmp", Patterned(2, 2, 8).ColoursUsed(300).Palette(Ramp(300)).Build()},
        {"os2-mono-10x3.bmp", Patterned(10, 3, 1).Os2().Palette(Ramp(2)).Build()},
        {"os2-byte-4x4.bmp", Patterned(4, 4, 8).Os2().Palette(Ramp(256)).Build()},
        {"array-rgb24-2x2.bmp", testing_support::PrependArrayHeader(Patterned(2, 2, 24).Build(), 0)},
        {"truncated-rgb24.bmp", truncated},
    };
    for (const Seed& seed : seeds) {
        if (!testing_support::WriteBytes(out + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "seeds_bmp: cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
