// Writes the program's icon at one size as a PNG, for the icon theme of an
// install: glimmerly-icon SIZE OUTPUT.png

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/program_icon.h"
#include "png_encoder.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 256) {
        std::fprintf(stderr, "usage: glimmerly-icon SIZE OUTPUT.png (SIZE 1 to 256)\n");
        return 2;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    DrawProgramIcon(pixels.data(), size);
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (uint32_t pixel : pixels) {
        rgba.push_back(static_cast<uint8_t>(pixel >> 16));
        rgba.push_back(static_cast<uint8_t>(pixel >> 8));
        rgba.push_back(static_cast<uint8_t>(pixel));
        rgba.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    const std::vector<uint8_t> png = EncodePng(size, size, 4, rgba);
    FILE* file = std::fopen(argv[2], "wb");
    bool ok = file != nullptr && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    ok = file != nullptr && std::fclose(file) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "glimmerly-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
