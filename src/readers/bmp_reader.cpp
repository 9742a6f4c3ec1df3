/*
 * Decodes uncompressed bitmaps band by band, turning bottom-up file rows into top-down 32-bit
 * rows. ReadHeader has to succeed first: it checks the headers, sizes the read buffer and loads
 * the palette, and the row methods refuse to run before that. ReadRows and SkipRows share
 * rowsDone, the next image row to deliver, which only moves forward. File bytes are fetched
 * through ReadAt, which reports nothing read past the end, so missing pixel data ends up as black
 * rows.
 */
#include "readers/bmp_reader.h"

#include <cstring>
#include <new>

#include "readers/bmp_row_converters.h"
#include "readers/byte_view.h"

namespace {

// Room for the 14-byte file header and the longer info header of 40 bytes, with 4 bytes to spare.
constexpr uint32_t kHeaderBlockBytes = 58;
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kArrayHeaderBytes = 14;
constexpr uint16_t kBitmapSignature = 0x4D42;  // "BM"
constexpr uint16_t kArraySignature = 0x4142;   // "BA"
constexpr uint32_t kPaletteEntries = 256;

// Takes 64 bits so that both signed and unsigned header fields fit before they are narrowed. Zero
// is refused, and so is a negative height, which marks a top-down bitmap.
bool InRange(int64_t dimension) { return dimension >= 1 && dimension <= kBmpMaxDimension; }

bool IsPaletteBitCount(int32_t bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8; }

}  // namespace

bool CBmpReader::IsBmpFile(const CFileSp& spec) {
    char extension[16];
    spec.GetUpperExtension(extension, sizeof extension);
    return std::strcmp(extension, ".BMP") == 0;
}

CBmpReader::CBmpReader(const CFileSp& spec, int32_t bandRows) : CFile(spec), rowsPerBand(bandRows) {
    isReady = Open(kOpenRead) == resOK;
}

CBmpReader::~CBmpReader() {
    isReady = false;
    if (IsOpen()) {
        (void)Close();
    }
    // The reader owns both blocks. Either may still be null, as after a header-only read, and
    // deleting null does nothing.
    delete bandBuffer;
    bandBuffer = nullptr;
    delete palette;
    palette = nullptr;
}

ResultCode CBmpReader::ReadAt(uint64_t position, void* buffer, uint32_t& count) {
    // Nothing lies at or past the end, wherever a header points. Inside the
    // file (at most 4 GiB: GetSize refuses more) a position takes at most
    // two 32-bit signed steps.
    if (position >= fileSize) {
        count = 0;
        return resOK;
    }
    // Position 3000000000 becomes a step to 2147483647 and a second one of 852516353. The highest
    // position possible, 4294967294, leaves a second step of 2147483647, which just fits.
    int64_t first = position > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int64_t>(position);
    ResultCode result = SetPosition(kFromStart, static_cast<int32_t>(first));
    if (result == resOK && position > static_cast<uint64_t>(first)) {
        result = SetPosition(kFromCurrent, static_cast<int32_t>(position - first));
    }
    if (result != resOK) {
        count = 0;
        return result;
    }
    result = Read(count, buffer, true);
    if (result != resOK) {
        count = 0;
    }
    return result;
}

// Leaves in `block` the bitmap's own file and info headers (`got` bytes of
// them) and in `prefix` where they start.
ResultCode CBmpReader::FindFileHeader(uint8_t* block, uint32_t& got, uint32_t& prefix) {
    prefix = 0;
    got = kHeaderBlockBytes;
    ResultCode result = ReadAt(0, block, got);
    if (result != resOK) {
        return result;
    }
    CByteView view{block, got};
    // Anything that is not a complete array header counts as a plain file with prefix 0;
    // ReadHeader then checks the bitmap signature itself.
    if (!view.Has(0, kArrayHeaderBytes) || view.U16(0) != kArraySignature) {
        return resOK;
    }

    // Walk the chain only to refuse one that loops or never ends.
    uint32_t visited[kBmpMaxArrayHeaders];
    int32_t count = 1;
    visited[0] = 0;
    uint32_t next = view.U32(6);
    while (next != 0) {
        for (int32_t i = 0; i < count; ++i) {
            if (visited[i] == next) {
                return resBadImage;
            }
        }
        // Tested before the entry is stored, so count never runs past the 64 slots of visited.
        if (count >= kBmpMaxArrayHeaders) {
            return resBadImage;
        }
        uint8_t arrayHeader[kArrayHeaderBytes];
        uint32_t arrayGot = kArrayHeaderBytes;
        result = ReadAt(next, arrayHeader, arrayGot);
        if (result != resOK) {
            return result;
        }
        CByteView arrayView{arrayHeader, arrayGot};
        // A link to something other than an array header, or past the end of the file, ends the
        // walk without an error, since the first image does not depend on it.
        if (!arrayView.Has(0, kArrayHeaderBytes) || arrayView.U16(0) != kArraySignature) {
            break;
        }
        visited[count++] = next;
        next = arrayView.U32(6);
    }

    // The first image's file header follows the first array header.
    prefix = kArrayHeaderBytes;
    // The block is filled again from byte 14, so ReadHeader finds its fields at the same offsets
    // in an array as in a plain file.
    got = kHeaderBlockBytes;
    return ReadAt(prefix, block, got);
}

ResultCode CBmpReader::ReadPalette(uint32_t position, uint32_t entries, uint32_t entryBytes) {
    // Allocated at the full 256 entries whatever the file supplies, so an 8-bit pixel value cannot
    // index outside it.
    palette = new (std::nothrow) CMemBlock(kPaletteEntries * 4);
    if (palette == nullptr || !palette->valid) {
        return resNoMemory;
    }
    // Entries the file leaves out are black.
    std::memset(palette->data, 0, palette->size);
    uint8_t raw[kPaletteEntries * 4];
    uint32_t wanted = entries * entryBytes;
    uint32_t got = wanted;
    ResultCode result = ReadAt(position, raw, got);
    // Entries beyond the declared number may be absent, but the declared ones must all be there.
    // ReadHeader caps them at 256 of at most 4 bytes, which is what raw holds.
    if (result != resOK || got < wanted) {
        return resIOError;
    }
    auto* table = reinterpret_cast<uint32_t*>(palette->data);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = raw + i * entryBytes;
        // Bytes 0x10, 0x20, 0x30 become 0x00302010. A fourth byte in the file's entry is dropped.
        table[i] = static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 8) |
                   (static_cast<uint32_t>(entry[2]) << 16);
    }
    return resOK;
}

ResultCode CBmpReader::ReadHeader(bool headerOnlyFlag) {
    // One header per reader, whatever the first outcome: a second try would
    // make its buffers again.
    if (!isReady || !IsOpen() || headerRead || headerTried) {
        return resBadState;
    }
    headerTried = true;
    headerOnly = headerOnlyFlag;
    // The size has to be known before the first ReadAt, which would take every position as past
    // the end while fileSize is 0.
    ResultCode result = GetSize(fileSize);
    if (result != resOK) {
        return result;
    }

    uint8_t block[kHeaderBlockBytes];
    uint32_t got = 0;
    uint32_t prefix = 0;
    result = FindFileHeader(block, got, prefix);
    if (result != resOK) {
        return result;
    }
    CByteView view{block, got};
    // The first 18 bytes cover the signature, the data offset at 10 and the info header size at
    // 14.
    if (!view.Has(0, kFileHeaderBytes + 4) || view.U16(0) != kBitmapSignature) {
        return resBadImage;
    }
    // Added in 64 bits so that an offset near 4 GiB plus the prefix is refused instead of wrapping
    // to a small position.
    uint64_t offset = static_cast<uint64_t>(view.U32(10)) + prefix;
    if (offset > 0xFFFFFFFFull) {
        return resBadImage;
    }

    uint32_t infoSize = view.U32(14);
    int64_t claimedWidth = 0;
    int64_t claimedHeight = 0;
    uint32_t paletteEntries = 0;
    uint32_t entryBytes = 4;
    if (infoSize == 40) {
        if (!view.Has(0, kFileHeaderBytes + 40)) {
            return resBadImage;
        }
        claimedWidth = view.S32(18);
        claimedHeight = view.S32(22);
        bitCount = view.U16(28);
        uint32_t compression = view.U32(30);
        uint32_t coloursUsed = view.U32(46);
        if (!InRange(claimedWidth) || !InRange(claimedHeight) || compression != 0) {
            return resBadImage;
        }
        if (IsPaletteBitCount(bitCount)) {
            // A count of 0 stands for the full table, so 4 bits give 16 entries.
            paletteEntries = coloursUsed == 0 ? (1u << bitCount) : coloursUsed;
        }
    } else if (infoSize == 12) {
        if (!view.Has(0, kFileHeaderBytes + 12)) {
            return resBadImage;
        }
        claimedWidth = view.U16(18);
        claimedHeight = view.U16(20);
        bitCount = view.U16(24);
        if (!InRange(claimedWidth) || !InRange(claimedHeight)) {
            return resBadImage;
        }
        if (IsPaletteBitCount(bitCount)) {
            paletteEntries = 1u << bitCount;
        }
        // The 12-byte header goes with palette entries of three bytes, without a fourth.
        entryBytes = 3;
    } else {
        return resBadImage;
    }
    if (paletteEntries > kPaletteEntries) {
        paletteEntries = kPaletteEntries;
    }
    width = static_cast<int32_t>(claimedWidth);
    height = static_cast<int32_t>(claimedHeight);
    dataOffset = static_cast<uint32_t>(offset);

    // Leaves before any buffer exists; SkipRows and ReadRows check headerOnly and refuse such a
    // reader.
    if (headerOnly) {
        headerRead = true;
        return resOK;
    }

    // Bit counts up to 65535 keep this within 64 bits. Every pixel claims at
    // least one bit, so a bit count of 0 cannot make a huge picture of a
    // few bytes.
    uint64_t storedRowBytes = (static_cast<uint64_t>(width) * static_cast<uint32_t>(bitCount) + 31) / 32 * 4;
    uint64_t claimedBits = bitCount > 0 ? static_cast<uint32_t>(bitCount) : 1u;
    // Rows are padded to whole 4-byte words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 is
    // 8 words, so 32 bytes a row.
    uint64_t claimedBytes = (static_cast<uint64_t>(width) * claimedBits + 31) / 32 * 4 * static_cast<uint64_t>(height);
    // A data offset past the end counts as no data; a plain unsigned subtraction would wrap to a
    // huge amount.
    uint64_t present = fileSize > dataOffset ? fileSize - dataOffset : 0;
    if (present * 2 < claimedBytes) {
        return resIOError;
    }

    if (rowsPerBand == 0) {
        rowsPerBand = height;
    }
    CBmpRowConverter converter = BmpRowConverterFor(bitCount);
    if (converter != nullptr && storedRowBytes > 0) {
        // A stored row of a known bit count is at most 256000 bytes.
        rowBytes = static_cast<uint32_t>(storedRowBytes);
        // The widest 32-bit row, 64000 pixels, takes 256000 bytes, so 16 of them fit in one 4 MiB
        // piece.
        uint32_t rows = kBmpReadChunkBytes / rowBytes;
        if (rows < 1) {
            rows = 1;
        }
        if (rows > static_cast<uint32_t>(height)) {
            rows = static_cast<uint32_t>(height);
        }
        rowsPerRead = static_cast<int32_t>(rows);
        bandBuffer = new (std::nothrow) CMemBlock(rows * rowBytes);
        if (bandBuffer == nullptr || !bandBuffer->valid) {
            return resNoMemory;
        }
    }

    if (IsPaletteBitCount(bitCount)) {
        // The palette directly follows the info header: at 14 + 40 = 54 in a plain Windows file,
        // at 14 + 12 + 14 = 40 in an array with the short header.
        result = ReadPalette(kFileHeaderBytes + infoSize + prefix, paletteEntries, entryBytes);
        if (result != resOK) {
            return result;
        }
    }
    // Set only once the buffers and palette are complete, so no rows can be read from a
    // half-prepared reader.
    headerRead = true;
    return resOK;
}

ResultCode CBmpReader::SkipRows(int32_t count) {
    if (headerOnly || !isReady || !headerRead || !IsOpen()) {
        return resBadState;
    }
    if (count <= 0) {
        return resOK;
    }
    if (rowsDone > height) {
        return resBadState;
    }
    // Comparing with the rows left avoids adding a large count to rowsDone, which could overflow.
    // No file access is needed, as ReadRows works out its position from rowsDone.
    if (count > height - rowsDone) {
        count = height - rowsDone;
    }
    rowsDone += count;
    return resOK;
}

ResultCode CBmpReader::ReadRows(uint8_t* destination, int32_t stride) {
    if (headerOnly || !isReady || !headerRead || !IsOpen()) {
        return resBadState;
    }
    int64_t count = rowsPerBand;
    // The last band is cut to what is left: with height 100, bands of 30 and 90 rows done, it has
    // 10 rows.
    if (static_cast<int64_t>(rowsDone) + count >= height) {
        count = static_cast<int64_t>(height) - rowsDone;
    }
    if (count == 0) {
        return resOK;
    }
    if (count < 0 || count > height) {
        return resBadState;
    }
    // Each converter writes width * 4 bytes, so a smaller stride would make rows overlap. Negative
    // strides are refused too.
    if (destination == nullptr || static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
        return resBadState;
    }
    CBmpRowConverter converter = BmpRowConverterFor(bitCount);
    if (converter == nullptr) {
        rowsDone += static_cast<int32_t>(count);
        return resOK;
    }
    if (bandBuffer == nullptr || !bandBuffer->valid ||
        (palette == nullptr && IsPaletteBitCount(bitCount))) {
        return resNoMemory;
    }
    const uint32_t* table = palette != nullptr ? reinterpret_cast<const uint32_t*>(palette->data) : nullptr;

    // The band is image rows rowsDone .. rowsDone + count - 1. It is read in
    // pieces from its bottom row up, so the file is read front to back.
    int64_t bottom = rowsDone + count;  // one past the piece's last image row
    while (bottom > rowsDone) {
        int64_t rows = bottom - rowsDone;
        if (rows > rowsPerRead) {
            rows = rowsPerRead;
        }
        // With height 10, a band of rows 0 to 3 and 3 rows per read, the first piece is stored
        // rows 6 to 8, which are image rows 3, 2 and 1; the second is stored row 9, image row 0.
        int64_t top = bottom - rows;
        // Stored rows run bottom-up: image row r is stored row height - 1 - r.
        uint64_t firstStored = static_cast<uint64_t>(height - bottom);
        // The product is taken in 64 bits, since 64000 rows of 256000 bytes go well beyond 32.
        uint64_t position = dataOffset + firstStored * rowBytes;
        uint32_t got = static_cast<uint32_t>(rows) * rowBytes;
        if (ReadAt(position, bandBuffer->data, got) != resOK) {
            return resIOError;
        }
        // A partly read row is dropped by the division: 100 bytes of 32-byte rows make 3 whole
        // rows, and the rest of the piece is cleared below.
        uint32_t wholeRows = got / rowBytes;
        for (int64_t k = 0; k < rows; ++k) {
            int64_t imageRow = bottom - 1 - k;
            uint8_t* target = destination + (imageRow - rowsDone) * static_cast<int64_t>(stride);
            if (k < wholeRows) {
                converter(bandBuffer->data + k * rowBytes, target, width, table);
            } else {
                std::memset(target, 0, static_cast<size_t>(width) * 4);
            }
        }
        bottom = top;
    }
    // Advances only after every piece was read, so after a failed read the same band can be asked
    // for again.
    rowsDone += static_cast<int32_t>(count);
    return resOK;
}
