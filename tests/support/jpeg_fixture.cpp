/*
 * Turns packed pixel rows into JPEG bytes in memory through libjpeg, makes synthetic pictures to
 * feed it, and writes results to disk. Both EncodeJpeg overloads end in EncodeInto, which alone
 * drives the encoder; the vector overload first checks that the buffer holds enough pixels, and
 * WriteJpegFile builds on it. A libjpeg error leaves the encoder by longjmp and makes EncodeInto
 * return false.
 */
#include "support/jpeg_fixture.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
// clang-format on

namespace testing_support {

namespace {

// `manager` has to stay the first member: libjpeg knows only its address, and FixtureErrorExit
// casts that back to the whole struct to reach `recovery`.
struct FixtureError {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

[[noreturn]] void FixtureErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<FixtureError*>(info->err)->recovery, 1);
}

void FixtureSilence(j_common_ptr) {}

// Kept free of objects with destructors: the error exit jumps back here.
bool EncodeInto(const uint8_t* pixels, int width, int height, JpegKind kind,
                const JpegOptions& options, unsigned char** out, unsigned long* outSize) {
    jpeg_compress_struct info;
    FixtureError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = FixtureErrorExit;
    error.manager.output_message = FixtureSilence;
    if (setjmp(error.recovery) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    int components = JpegKindComponents(kind);
    info.input_components = components;
    // Set before jpeg_set_defaults, which derives the file's colour space and component layout
    // from it.
    info.in_color_space = kind == JpegKind::Gray ? JCS_GRAYSCALE
                          : kind == JpegKind::Rgb ? JCS_RGB
                                                  : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    // jpeg_set_defaults gives colour 2 x 2 luma sampling, so overrides come after it. Positive
    // lumaH and lumaV overwrite this block's result, even with fullChroma set.
    if (options.fullChroma && kind == JpegKind::Rgb) {
        for (int c = 0; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    if (kind == JpegKind::Rgb && options.lumaH > 0 && options.lumaV > 0) {
        for (int c = 0; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = c == 0 ? options.lumaH : 1;
            info.comp_info[c].v_samp_factor = c == 0 ? options.lumaV : 1;
        }
    }
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    // Declared outside the branch that fills it because libjpeg keeps the pointer in scan_info and
    // reads the script while compressing.
    jpeg_scan_info perComponent[4];
    if (options.progressive) {
        jpeg_simple_progression(&info);
    } else if (options.scanPerComponent) {
        for (int c = 0; c < components; ++c) {
            // One component, coefficients 0 to 63, no successive approximation. RGB gets three
            // such scans, CMYK four.
            perComponent[c] = jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0};
        }
        info.scan_info = perComponent;
        info.num_scans = components;
    }
    info.restart_in_rows = options.restartRows;
    jpeg_start_compress(&info, TRUE);
    size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(components);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline. For RGB of width 10, scanline 2 starts at
        // byte 60. The cast only satisfies a non-const API.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

int JpegKindComponents(JpegKind kind) {
    switch (kind) {
        case JpegKind::Gray: return 1;
        case JpegKind::Rgb: return 3;
        case JpegKind::Cmyk: return 4;
    }
    return 3;
}

std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, JpegKind kind,
                                const JpegOptions& options) {
    std::vector<uint8_t> bytes;
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return bytes;
    }
    // Starting from null makes jpeg_mem_dest allocate with malloc, hence std::free below rather
    // than delete.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    bool ok = EncodeInto(pixels, width, height, kind, options, &out, &outSize);
    if (ok && out != nullptr) {
        bytes.assign(out, out + outSize);
    }
    std::free(out);
    return bytes;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int width, int height,
                                JpegKind kind, const JpegOptions& options) {
    // A negative size becomes a huge value here, but the sign test below rejects it before
    // `needed` matters.
    size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) *
                    static_cast<size_t>(JpegKindComponents(kind));
    if (width <= 0 || height <= 0 || pixels.size() < needed) {
        return {};
    }
    return EncodeJpeg(pixels.data(), width, height, kind, options);
}

bool WriteJpegFile(const std::string& path, const std::vector<uint8_t>& pixels, int width,
                   int height, JpegKind kind, const JpegOptions& options) {
    std::vector<uint8_t> bytes = EncodeJpeg(pixels, width, height, kind, options);
    return !bytes.empty() && WriteBytes(path, bytes);
}

std::vector<uint8_t> MakeColourfulRgb(int width, int height, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint32_t noise = seed * 2654435761u + 1u;
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Four bits of the generator give 0 to 15, so jitter runs from -8 to 7. The same seed
            // and size repeat the same picture.
            int jitter = static_cast<int>((noise >> 24) & 15) - 8;
            int stripe = ((x / 3 + y / 5) & 1) ? 24 : 0;
            // A width or height of 1 divides by 1 instead of 0. The clamp below is needed: on the
            // bottom row green can reach 255 + 24 + 8 = 287.
            int r = (x * 255) / (width > 1 ? width - 1 : 1) + jitter;
            int g = (y * 255) / (height > 1 ? height - 1 : 1) + stripe - jitter;
            int b = ((x + y) * 7) % 256 + jitter;
            auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            pixels[i++] = clamp(r);
            pixels[i++] = clamp(g);
            pixels[i++] = clamp(b);
        }
    }
    return pixels;
}

std::vector<uint8_t> MakeSolid(int width, int height, JpegKind kind,
                               const std::vector<uint8_t>& value) {
    size_t components = static_cast<size_t>(JpegKindComponents(kind));
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * components);
    for (size_t i = 0; i < pixels.size(); ++i) {
        size_t c = i % components;
        // Missing components become 0: {10, 20} for Rgb gives 10, 20, 0.
        pixels[i] = c < value.size() ? value[c] : 0;
    }
    return pixels;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes, so
    // a late write error turns the result false.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace testing_support
