/*
 * Builds small GIF and TIFF files in memory, appending 16- and 32-bit fields low byte first and
 * colours red first. The GIF path turns palette indices into 3-bit codes, packs them into bytes
 * and cuts those into blocks. The TIFF path works out its file offsets before writing, then has to
 * append exactly the bytes they assumed. Arguments are not checked against one another.
 */
#include "support/picture_builders.h"

#include <cstddef>

namespace testing_support {

namespace {

void Le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Le32(std::vector<uint8_t>& out, uint32_t v) {
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

void Rgb(std::vector<uint8_t>& out, uint32_t colour) {
    out.push_back(static_cast<uint8_t>((colour >> 16) & 0xFF));
    out.push_back(static_cast<uint8_t>((colour >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(colour & 0xFF));
}

}  // namespace

std::vector<uint8_t> IndexedGif(int width, int height, const std::vector<uint32_t>& palette4,
                                const std::vector<int>& indices) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(out, static_cast<uint32_t>(width));
    Le16(out, static_cast<uint32_t>(height));
    out.insert(out.end(), {0x81, 0, 0});   // global table of 4 entries
    // The header promises 4 entries, so a short palette is filled up with black and extra colours
    // are ignored.
    for (size_t i = 0; i < 4; ++i) Rgb(out, i < palette4.size() ? palette4[i] : 0);
    out.push_back(',');
    Le16(out, 0);
    Le16(out, 0);
    Le16(out, static_cast<uint32_t>(width));
    Le16(out, static_cast<uint32_t>(height));
    out.push_back(0);
    out.push_back(2);   // minimum code size
    std::vector<int> codes;
    for (size_t i = 0; i < indices.size(); ++i) {
        // With a minimum code size of 2, code 4 clears, 5 ends and 6 is the first free table slot.
        // The first index after a clear adds no entry and the second adds only 6, so the decoder
        // never moves on to 4-bit codes.
        if (i % 2 == 0) codes.push_back(4);   // clear
        codes.push_back(indices[i]);
    }
    codes.push_back(5);   // end
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        // Codes fill each byte from its low bit up. Indices 1, 2, 3 give the codes 4, 1, 2, 4, 3,
        // 5, which pack to 8C B8 02.
        bits |= static_cast<uint32_t>(code) << count;
        count += 3;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) data.push_back(static_cast<uint8_t>(bits & 0xFF));
    // A block's length is a single byte, so 300 bytes go out as blocks of 255 and 45.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

std::vector<uint8_t> RgbTiff(int width, int height, const std::vector<uint32_t>& pixels, int orientation,
                             bool directoryLast) {
    std::vector<uint8_t> strip;
    for (uint32_t colour : pixels) Rgb(strip, colour);
    return SampleTiff(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 3, 8, false, strip, orientation,
                      directoryLast);
}

std::vector<uint8_t> SampleTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits, bool floats,
                                const std::vector<uint8_t>& strip, int orientation, bool directoryLast) {
    // Must equal the number of entry calls below, because the offsets depend on it. Three integer
    // samples without orientation give 10 entries and 2 + 120 + 4 = 126 directory bytes; starting
    // at 8, that puts bitsAt at 134, formatsAt at 140 and stripAt at 146.
    const uint16_t entries =
        static_cast<uint16_t>(10 + (samples % 2 == 0 ? 1 : 0) + (floats ? 1 : 0) + (orientation != 0 ? 1 : 0));
    const uint32_t stripBytes = static_cast<uint32_t>(strip.size());
    const uint32_t directoryBytes = 2 + entries * 12u + 4;
    // The directory and its arrays right after the header, or after the
    // pixels as many writers put them.
    const uint32_t ifdAt = directoryLast ? 8 + stripBytes : 8;
    const uint32_t bitsAt = ifdAt + directoryBytes;    // BitsPerSample, one a sample
    const uint32_t formatsAt = bitsAt + 2u * samples;  // SampleFormat, one a sample
    const uint32_t stripAt = directoryLast ? 8 : formatsAt + 2u * samples;
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Le32(out, ifdAt);
    if (directoryLast) {
        out.insert(out.end(), strip.begin(), strip.end());
    }
    Le16(out, entries);
    // Values that fit in 4 bytes sit in the entry itself, shorts at its front; longer ones are
    // given as a file offset. Two shorts both get the same value.
    auto entry = [&out](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Le16(out, tag);
        Le16(out, type);
        Le32(out, count);
        if (type == 3 && count == 1) {
            Le16(out, static_cast<uint16_t>(value));
            Le16(out, 0);
        } else if (type == 3 && count == 2) {
            Le16(out, static_cast<uint16_t>(value));
            Le16(out, static_cast<uint16_t>(value));
        } else {
            Le32(out, value);
        }
    };
    // TIFF wants entries in rising tag order, so a new one must go in at its numeric place.
    entry(256, 4, 1, width);   // ImageWidth
    entry(257, 4, 1, height);  // ImageLength
    if (samples <= 2) entry(258, 3, samples, bits);
    else entry(258, 3, samples, bitsAt);
    entry(259, 3, 1, 1);                      // no compression
    entry(262, 3, 1, samples >= 3 ? 2 : 1);  // RGB or grey
    entry(273, 4, 1, stripAt);               // StripOffsets
    if (orientation != 0) {
        entry(274, 3, 1, static_cast<uint32_t>(orientation));  // Orientation
    }
    entry(277, 3, 1, samples);     // SamplesPerPixel
    entry(278, 4, 1, height);      // RowsPerStrip
    entry(279, 4, 1, stripBytes);  // StripByteCounts
    entry(284, 3, 1, 1);           // chunky
    if (samples % 2 == 0) entry(338, 3, 1, 2);  // unassociated alpha
    if (floats) {
        if (samples <= 2) entry(339, 3, samples, 3);
        else entry(339, 3, samples, formatsAt);
    }
    Le32(out, 0);
    // Both arrays are written even for one or two samples, whose entries hold the values inline,
    // because the offsets above leave room for them regardless.
    for (uint16_t i = 0; i < samples; ++i) Le16(out, bits);
    for (uint16_t i = 0; i < samples; ++i) Le16(out, floats ? 3 : 1);
    if (!directoryLast) {
        out.insert(out.end(), strip.begin(), strip.end());
    }
    return out;
}

}  // namespace testing_support
