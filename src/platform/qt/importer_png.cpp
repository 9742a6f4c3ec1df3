// PNG through libpng, row by row into the caller's buffer.
//
// libpng reports a fatal error by longjmp to the point set in each *Guarded
// function below; those frames hold only plain values.

#include <png.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/importer_limits.h"
#include "platform/qt/importer_decoders.h"

namespace importer {

namespace {

// No chunk may make libpng allocate more than the file holds, or this much
// for a small file (a compressed text chunk may unpack to more than its
// bytes).
constexpr uint64_t kSmallestChunkLimit = 256 * 1024;
// Ancillary chunks kept (text, palettes of suggestions) before more are
// skipped.
constexpr uint32_t kKeptChunks = 64;

struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint64_t bytes = 0;

    ~PngFile() {
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

bool Open(PngFile& png, const std::string& path) {
    png.file = std::fopen(path.c_str(), "rbe");
    struct stat status {};
    if (png.file == nullptr || fstat(fileno(png.file), &status) != 0) {
        return false;
    }
    png.bytes = static_cast<uint64_t>(status.st_size);
    png.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png.info = png.png != nullptr ? png_create_info_struct(png.png) : nullptr;
    return png.info != nullptr;
}

bool HeaderGuarded(PngFile* png, uint32_t* width, uint32_t* height) {
    if (setjmp(png_jmpbuf(png->png)) != 0) {
        return false;
    }
    png_init_io(png->png, png->file);
    png_set_user_limits(png->png, static_cast<png_uint_32>(plat::kImporterMaxSide),
                        static_cast<png_uint_32>(plat::kImporterMaxSide));
    png_set_chunk_cache_max(png->png, kKeptChunks);
    png_set_chunk_malloc_max(png->png,
                             static_cast<png_alloc_size_t>(std::max(png->bytes, kSmallestChunkLimit)));
    png_read_info(png->png, png->info);
    *width = png_get_image_width(png->png, png->info);
    *height = png_get_image_height(png->png, png->info);
    // Rows are inflated one at a time and scaled to 8 bits a sample before
    // they reach the buffer, so deep samples cost one row, not a picture.
    return plat::ImporterSizeAcceptable(*width, *height);
}

// Every row as 8-bit B, G, R and alpha (or 0xFF), passes combined in place.
bool RowsGuarded(PngFile* png, uint8_t* bits, int32_t width, int32_t height, int32_t stride, bool* alpha) {
    if (setjmp(png_jmpbuf(png->png)) != 0) {
        return false;
    }
    const png_byte colour = png_get_color_type(png->png, png->info);
    const png_byte depth = png_get_bit_depth(png->png, png->info);
    *alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0;
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png->png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(png->png);
    }
    if (png_get_valid(png->png, png->info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png->png);
        *alpha = true;
    }
    if (depth == 16) {
        png_set_scale_16(png->png);
    }
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png->png);
    }
    png_set_bgr(png->png);
    png_set_filler(png->png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png->png);
    png_read_update_info(png->png, png->info);
    if (png_get_rowbytes(png->png, png->info) != static_cast<size_t>(width) * 4) {
        return false;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < height; ++y) {
            png_read_row(png->png, bits + static_cast<intptr_t>(y) * stride, nullptr);
        }
    }
    return true;
}

}  // namespace

bool PngSize(const std::string& path, int32_t* width, int32_t* height) {
    PngFile png;
    uint32_t w = 0;
    uint32_t h = 0;
    if (!Open(png, path) || !HeaderGuarded(&png, &w, &h) || !plat::ImporterSizeAcceptable(w, h)) {
        return false;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

bool PngDraw(const std::string& path, uint8_t* bits, int32_t width, int32_t height, int32_t stride) {
    PngFile png;
    uint32_t w = 0;
    uint32_t h = 0;
    bool alpha = false;
    if (!Open(png, path) || !HeaderGuarded(&png, &w, &h) || w != static_cast<uint32_t>(width) ||
        h != static_cast<uint32_t>(height) || !RowsGuarded(&png, bits, width, height, stride, &alpha)) {
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<intptr_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
            row[x] = alpha ? OverBlack(row[x]) : (row[x] | 0xFF000000u);
        }
    }
    return true;
}

}  // namespace importer
