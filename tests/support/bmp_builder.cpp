/*
 * Assembles BMP files in memory, byte by byte, for tests. The constructor fixes the row size and a
 * zeroed pixel store, the chained setters record header values or write into that store, and Build
 * lays out the file header, info header, palette and rows. The setters are not checked against one
 * another, so a header can be made to disagree with the pixels behind it.
 */
#include "support/bmp_builder.h"

namespace testing_support {

// Grows the buffer when the field would end past it; bytes in the gap become zero and those
// already there are kept.
void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    if (bytes.size() < offset + 2) bytes.resize(offset + 2);
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t BmpBuilder::StoredRowBytes(int32_t width, uint32_t bitCount) {
    // Rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
    // bytes. The 64-bit product keeps a large width from overflowing before the rounding.
    uint64_t bits = static_cast<uint64_t>(width < 0 ? 0 : width) * bitCount;
    return static_cast<uint32_t>((bits + 31) / 32 * 4);
}

BmpBuilder::BmpBuilder(int32_t width, int32_t height, uint16_t bitCount)
    : width_(width), height_(height), bitCount_(bitCount) {
    rowBytes_ = StoredRowBytes(width, bitCount);
    // The sign stays in height_ for the header; only the magnitude sizes the store.
    int32_t rows = height < 0 ? -height : height;
    rows_.assign(static_cast<size_t>(rowBytes_) * static_cast<size_t>(rows), 0);
}

BmpBuilder& BmpBuilder::Os2() {
    // Build takes 12 as the sign of the OS/2 layout, with 16-bit dimensions and 3-byte palette
    // entries.
    infoSize_ = 12;
    return *this;
}

BmpBuilder& BmpBuilder::InfoSize(uint32_t size) {
    infoSize_ = size;
    return *this;
}

BmpBuilder& BmpBuilder::Compression(uint32_t compression) {
    compression_ = compression;
    return *this;
}

BmpBuilder& BmpBuilder::ColoursUsed(uint32_t count) {
    coloursUsed_ = count;
    return *this;
}

BmpBuilder& BmpBuilder::Palette(const std::vector<uint32_t>& entries) {
    palette_ = entries;
    return *this;
}

BmpBuilder& BmpBuilder::DataOffset(uint32_t offset) {
    // The flag lets an explicit offset of 0 reach the header. The rows still follow the palette
    // whatever offset is given.
    dataOffsetSet_ = true;
    dataOffset_ = offset;
    return *this;
}

BmpBuilder& BmpBuilder::Pixel(int32_t x, int32_t y, uint32_t value) {
    // Neither x nor y is checked, so both must lie inside the picture.
    uint8_t* row = rows_.data() + static_cast<size_t>(y) * rowBytes_;
    switch (bitCount_) {
        case 1: {
            // The leftmost pixel is the highest bit: x = 10 gives byte 1 and mask 0x20.
            uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x / 8] = static_cast<uint8_t>((row[x / 8] & ~mask) | ((value & 1) ? mask : 0));
            break;
        }
        case 4: {
            uint8_t& pair = row[x / 2];
            pair = (x & 1) ? static_cast<uint8_t>((pair & 0xF0) | (value & 0x0F))
                           : static_cast<uint8_t>((pair & 0x0F) | ((value & 0x0F) << 4));
            break;
        }
        case 8: row[x] = static_cast<uint8_t>(value); break;
        case 16:
            row[2 * x] = static_cast<uint8_t>(value);
            row[2 * x + 1] = static_cast<uint8_t>(value >> 8);
            break;
        case 24:
            row[3 * x] = static_cast<uint8_t>(value);
            row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(value >> 16);
            break;
        case 32:
            for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(value >> (8 * i));
            break;
        default: break;
    }
    return *this;
}

BmpBuilder& BmpBuilder::RowBytes(int32_t y, const std::vector<uint8_t>& bytes) {
    uint8_t* row = rows_.data() + static_cast<size_t>(y) * rowBytes_;
    // Padding bytes can be set too; surplus input is dropped, and a short one leaves the row's
    // tail as it was.
    for (size_t i = 0; i < bytes.size() && i < rowBytes_; ++i) row[i] = bytes[i];
    return *this;
}

std::vector<uint8_t> BmpBuilder::Build() const {
    bool os2 = infoSize_ == 12;
    size_t entryBytes = os2 ? 3 : 4;
    size_t paletteBytes = palette_.size() * entryBytes;
    size_t headerBytes = 14 + infoSize_ + paletteBytes;
    std::vector<uint8_t> bytes(headerBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, 2, static_cast<uint32_t>(headerBytes + rows_.size()));
    PutLe32(bytes, 10, dataOffsetSet_ ? dataOffset_ : static_cast<uint32_t>(headerBytes));
    PutLe32(bytes, 14, infoSize_);
    // A size below 40 other than 12 matches neither branch, so its dimensions and depth stay zero.
    if (os2) {
        PutLe16(bytes, 18, static_cast<uint16_t>(width_));
        PutLe16(bytes, 20, static_cast<uint16_t>(height_));
        PutLe16(bytes, 22, 1);
        PutLe16(bytes, 24, bitCount_);
    } else if (infoSize_ >= 40) {
        PutLe32(bytes, 18, static_cast<uint32_t>(width_));
        PutLe32(bytes, 22, static_cast<uint32_t>(height_));
        PutLe16(bytes, 26, 1);
        PutLe16(bytes, 28, bitCount_);
        PutLe32(bytes, 30, compression_);
        PutLe32(bytes, 34, static_cast<uint32_t>(rows_.size()));
        PutLe32(bytes, 46, coloursUsed_);
    }
    size_t at = 14 + infoSize_;
    for (uint32_t entry : palette_) {
        bytes[at++] = static_cast<uint8_t>(entry);
        bytes[at++] = static_cast<uint8_t>(entry >> 8);
        bytes[at++] = static_cast<uint8_t>(entry >> 16);
        // The fourth byte is written as zero, whatever the entry's top byte holds.
        if (!os2) bytes[at++] = 0;
    }
    // Stored bottom-up.
    int32_t rows = rowBytes_ == 0 ? 0 : static_cast<int32_t>(rows_.size() / rowBytes_);
    for (int32_t y = rows - 1; y >= 0; --y) {
        const uint8_t* row = rows_.data() + static_cast<size_t>(y) * rowBytes_;
        bytes.insert(bytes.end(), row, row + rowBytes_);
    }
    return bytes;
}

// The given bytes follow the 14-byte array header unchanged, so offsets stored in them do not
// count it.
std::vector<uint8_t> PrependArrayHeader(const std::vector<uint8_t>& bytes, uint32_t next) {
    std::vector<uint8_t> out(14, 0);
    out[0] = 'B';
    out[1] = 'A';
    PutLe32(out, 2, 14);
    PutLe32(out, 6, next);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace testing_support
