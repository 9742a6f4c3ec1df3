#pragma once

// Builds BMP files byte by byte for tests and fuzz seeds: file header, a
// 40-byte (Windows) or 12-byte (OS/2) info header or one of any other size,
// palette, and rows stored bottom-up with their padding.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

class BmpBuilder {
public:
    BmpBuilder(int32_t width, int32_t height, uint16_t bitCount);

    // 12-byte OS/2 header: 16-bit sizes, 3-byte palette entries.
    BmpBuilder& Os2();
    // An info header of this size (40 layout for the fields, zeros beyond).
    BmpBuilder& InfoSize(uint32_t size);
    BmpBuilder& Compression(uint32_t compression);
    BmpBuilder& ColoursUsed(uint32_t count);
    // Entries 0x00RRGGBB, written in this count whatever the header says.
    BmpBuilder& Palette(const std::vector<uint32_t>& entries);
    // Replaces the pixel-data offset the file header would get.
    BmpBuilder& DataOffset(uint32_t offset);

    // Pixel (x, y), y counted from the top: an index for 1, 4 and 8 bits,
    // the raw word for 16, 0xRRGGBB for 24, the whole word for 32.
    BmpBuilder& Pixel(int32_t x, int32_t y, uint32_t value);
    // The stored bytes of image row y (from the top), padding included.
    BmpBuilder& RowBytes(int32_t y, const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> Build() const;

    // Bytes of one stored row: ((width x bitCount + 31) / 32) x 4.
    static uint32_t StoredRowBytes(int32_t width, uint32_t bitCount);

private:
    int32_t width_;
    int32_t height_;
    uint16_t bitCount_;
    uint32_t infoSize_ = 40;
    uint32_t compression_ = 0;
    uint32_t coloursUsed_ = 0;
    bool dataOffsetSet_ = false;
    uint32_t dataOffset_ = 0;
    std::vector<uint32_t> palette_;
    uint32_t rowBytes_;
    std::vector<uint8_t> rows_;  // image rows top-down, rowBytes_ each
};

// Puts a 14-byte OS/2 bitmap-array header ("BA", next-header position) in
// front of the bytes.
std::vector<uint8_t> PrependArrayHeader(const std::vector<uint8_t>& bytes, uint32_t next);

void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

}  // namespace testing_support
