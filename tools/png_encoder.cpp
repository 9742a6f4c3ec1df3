/*
 * Builds the whole PNG in memory. Each row gets a filter byte in front, the rows are wrapped as
 * one zlib stream of stored blocks, and that stream becomes a single IDAT chunk between IHDR and
 * IEND. Chunk numbers and the zlib checksum are big-endian through PutBe32, while the block
 * lengths inside the stream are little-endian, as deflate wants them.
 */
#include "png_encoder.h"

#include <algorithm>
#include <cstddef>

namespace {

uint32_t Crc32(const uint8_t* data, size_t size) {
    // Built on the first call and shared after that; the language makes this initialisation safe
    // between threads.
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    PutBe32(out, static_cast<uint32_t>(body.size()));
    // The CRC covers the type and the body but not the length, so those two are joined first.
    // `type` must have at least four characters.
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
    // The two header bytes read as one big-endian number must divide by 31: 0x7801 is 30721, or 31
    // x 991.
    std::vector<uint8_t> z{0x78, 0x01};
    size_t at = 0;
    // The body runs once even for empty input, because the stream needs a final block.
    do {
        // A stored block's length has 16 bits. 70000 bytes become a block of 65535 with flag 0 and
        // one of 4465 with flag 1.
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length again with its bits inverted, which a decoder checks against the first.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the bytes before wrapping; reducing at each step keeps both sums below 65521,
    // so `b` fits the upper half.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBe32(z, b << 16 | a);
    return z;
}

}  // namespace

std::vector<uint8_t> EncodePng(int32_t width, int32_t height, int channels, const std::vector<uint8_t>& pixels) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4)) {
        return {};
    }
    // Widened before multiplying, so a large width cannot overflow a 32-bit int.
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (pixels.size() != rowBytes * static_cast<size_t>(height)) {
        return {};
    }
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(width));
    PutBe32(header, static_cast<uint32_t>(height));
    // 8 bits, RGB (2) or RGBA (6), deflate, no filter, no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", {});
    return png;
}
