/*
 * Encodes a PNG in memory: libpng passes its output to Append, which adds it to the vector
 * EncodePng returns.
 */
#include "support/png_fixture.h"

#include <png.h>

namespace testing_support {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Given so that libpng does not use its default flush, which takes the io pointer for a FILE.
void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodePng(int32_t width, int32_t height, int channels, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    // Rows are read straight from pixels, so its size must match exactly: 2 x 2 with 3 channels
    // needs 12 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<size_t>(width) * height * channels) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error in a later call jumps back here. The result is then a new empty vector, as
    // out may already hold part of a file.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width * channels);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace testing_support
