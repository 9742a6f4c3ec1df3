/*
 * Extracts the header facts of a JPEG stream with libjpeg, without decoding its picture, and
 * computes the quantisation table to compare them with. InspectJpeg lets ReadHeaderInto fill plain
 * fields and a raw int array, then copies the array into vectors once no libjpeg error can jump
 * any more. The frame marker comes from a separate walk over the bytes, done only when libjpeg
 * accepted the header. For an unreadable file InspectJpegFile gets no bytes, so `readable` stays
 * false.
 */
#include "support/jpeg_inspect.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

// `manager` must stay first: InspectErrorExit casts the pointer in info->err back to this struct.
struct InspectError {
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

[[noreturn]] void InspectErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<InspectError*>(info->err)->recovery, 1);
}

void InspectSilence(j_common_ptr) {}

// Free of objects with destructors: the error exit jumps back here.
bool ReadHeaderInto(const uint8_t* data, size_t size, JpegFacts* facts, int* table) {
    jpeg_decompress_struct info;
    InspectError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = InspectErrorExit;
    error.manager.output_message = InspectSilence;
    if (setjmp(error.recovery) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // TRUE makes a stream that holds only tables an error. The facts are written after this call,
    // so a rejected header leaves them at their defaults.
    jpeg_read_header(&info, TRUE);
    facts->width = static_cast<int>(info.image_width);
    facts->height = static_cast<int>(info.image_height);
    facts->components = info.num_components;
    facts->progressive = info.progressive_mode != 0;
    facts->jfif = info.saw_JFIF_marker != 0;
    facts->densityUnit = info.density_unit;
    facts->xDensity = info.X_density;
    facts->yDensity = info.Y_density;
    for (int c = 0; c < info.num_components && c < 4; ++c) {
        // Slots 64 to 71 hold h, v pairs for up to four components, after the 64 table values:
        // component 1 lands in 66 and 67.
        table[64 + c * 2] = info.comp_info[c].h_samp_factor;
        table[64 + c * 2 + 1] = info.comp_info[c].v_samp_factor;
    }
    if (info.quant_tbl_ptrs[0] != nullptr) {
        for (int i = 0; i < 64; ++i) {
            table[i] = info.quant_tbl_ptrs[0]->quantval[i];
        }
    }
    jpeg_destroy_decompress(&info);
    return true;
}

int FrameMarker(const std::vector<uint8_t>& bytes) {
    for (size_t i = 2; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0xFF) continue;
        const int marker = bytes[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            return marker;
        }
        if (marker == 0xDA) break;  // the first scan: no frame seen
    }
    return 0;
}

}  // namespace

JpegFacts InspectJpeg(const std::vector<uint8_t>& bytes) {
    JpegFacts facts;
    if (bytes.empty()) {
        return facts;
    }
    int table[64 + 8] = {};
    facts.readable = ReadHeaderInto(bytes.data(), bytes.size(), &facts, table);
    if (!facts.readable) {
        return facts;
    }
    for (int c = 0; c < facts.components && c < 4; ++c) {
        facts.sampling.emplace_back(table[64 + c * 2], table[64 + c * 2 + 1]);
    }
    facts.lumaTable.assign(table, table + 64);
    facts.frameMarker = FrameMarker(bytes);
    return facts;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

JpegFacts InspectJpegFile(const std::string& path) {
    return InspectJpeg(ReadBytes(path));
}

std::vector<int> ExpectedLumaTable(int quality) {
    // The luminance table of the JPEG standard's Annex K, natural order.
    static const int kStandard[64] = {
        16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
        14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
        18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::vector<int> table(64);
    for (int i = 0; i < 64; ++i) {
        // Adding 50 rounds to nearest: at quality 90 the scale is 20, so 16 gives (320 + 50) / 100
        // = 3. At quality 100 the scale is 0 and the lower clamp makes each entry 1, since a
        // quantiser of 0 is not allowed.
        int value = (kStandard[i] * scale + 50) / 100;
        table[i] = value < 1 ? 1 : value > 255 ? 255 : value;
    }
    return table;
}

}  // namespace testing_support
