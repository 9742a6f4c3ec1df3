// Writes the program's icon: at one size as a PNG, for the icon theme of an
// install (glimmerly-icon SIZE OUTPUT.png), or at the sizes Windows asks for
// as an icon file of PNG images, for the Windows program file
// (glimmerly-icon --ico OUTPUT.ico).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>

#include "app/program_icon.h"

namespace {

// The icon at one size as a PNG file's bytes, made by libpng; empty when it
// refuses. The drawing's words are 0xAARRGGBB: in memory blue, green, red,
// alpha.
std::vector<uint8_t> IconPng(int size) {
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    DrawProgramIcon(pixels.data(), size);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> png(bytes);
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    png.resize(bytes);
    return png;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An icon file: its directory, then one PNG per size.
std::vector<uint8_t> IconFile() {
    // Up to 128: a 256 one alone would add as much again to each program.
    static const int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128};
    std::vector<std::vector<uint8_t>> images;
    for (int size : kSizes) images.push_back(IconPng(size));
    std::vector<uint8_t> out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);  // an icon
    PutLe(out, static_cast<uint32_t>(images.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = kSizes[i];
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        out.push_back(0);  // no palette
        out.push_back(0);
        PutLe(out, 1, 2);   // planes
        PutLe(out, 32, 2);  // bits per pixel
        PutLe(out, static_cast<uint32_t>(images[i].size()), 4);
        PutLe(out, offset, 4);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool Write(const char* path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "glimmerly-icon: cannot make the icon\n");
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = file != nullptr && std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "glimmerly-icon: cannot write %s\n", path);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) {
        return Write(argv[2], IconFile()) ? 0 : 1;
    }
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 256) {
        std::fprintf(stderr, "usage: glimmerly-icon SIZE OUTPUT.png (SIZE 1 to 256)\n"
                             "       glimmerly-icon --ico OUTPUT.ico\n");
        return 2;
    }
    return Write(argv[2], IconPng(size)) ? 0 : 1;
}
