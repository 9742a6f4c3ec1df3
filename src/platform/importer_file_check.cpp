#include "platform/importer_file_check.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace plat {

namespace {

// Reads fields at offsets of a file whose size is known; a read past the
// end fails.
class CFieldReader {
public:
    explicit CFieldReader(const std::string& path) : in_(path, std::ios::binary) {
        if (!in_) {
            return;
        }
        in_.seekg(0, std::ios::end);
        const std::streamoff end = in_.tellg();
        ok_ = end >= 0;
        size_ = ok_ ? static_cast<uint64_t>(end) : 0;
    }
    bool ok() const { return ok_; }
    uint64_t size() const { return size_; }
    bool Holds(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    bool Read(uint64_t offset, uint8_t* out, size_t count) {
        if (!Holds(offset, count)) {
            return false;
        }
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return static_cast<size_t>(in_.gcount()) == count;
    }

private:
    std::ifstream in_;
    bool ok_ = false;
    uint64_t size_ = 0;
};

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Chunks: length, type, data, CRC. The image data may run past the end (a
// cut file shows what came); nothing else may.
bool PngHoldsItsChunks(CFieldReader& file) {
    uint64_t at = 8;
    uint8_t head[8];
    while (file.Read(at, head, sizeof head)) {
        const uint32_t length = Be32(head);
        const uint32_t type = Be32(head + 4);
        constexpr uint32_t kIdat = 0x49444154u;
        constexpr uint32_t kIend = 0x49454E44u;
        if (length > 0x7FFFFFFFu) {
            return false;
        }
        if (!file.Holds(at + 8, uint64_t{length} + 4)) {
            return type == kIdat;
        }
        if (type == kIend) {
            return true;
        }
        at += 12 + uint64_t{length};
    }
    return true;   // cut between chunks: the library tells what is missing
}

class CTiffFields {
public:
    CTiffFields(CFieldReader& file, bool big) : file_(file), big_(big) {}
    bool U16(uint64_t at, uint32_t& out) {
        uint8_t b[2];
        if (!file_.Read(at, b, 2)) return false;
        out = big_ ? (uint32_t{b[0]} << 8 | b[1]) : (uint32_t{b[1]} << 8 | b[0]);
        return true;
    }
    bool U32(uint64_t at, uint32_t& out) {
        uint8_t b[4];
        if (!file_.Read(at, b, 4)) return false;
        out = big_ ? Be32(b)
                   : (uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0]);
        return true;
    }
    // Value `i` of an entry's array of SHORT or LONG values.
    bool Value(uint64_t entry, uint32_t type, uint32_t count, uint32_t i, uint32_t& out) {
        const uint32_t width = type == 3 ? 2 : 4;
        uint64_t at = entry + 8;
        if (uint64_t{count} * width > 4) {
            uint32_t offset = 0;
            if (!U32(entry + 8, offset)) return false;
            at = offset;
        }
        at += uint64_t{i} * width;
        return width == 2 ? U16(at, out) : U32(at, out);
    }

private:
    CFieldReader& file_;
    bool big_;
};

uint32_t TiffTypeBytes(uint32_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;   // bytes, text
        case 3: case 8: return 2;                   // shorts
        case 4: case 9: case 11: case 13: return 4; // longs, floats, sub-directories
        case 5: case 10: case 12: return 8;         // rationals, doubles
        default: return 0;                          // unknown: the library skips it
    }
}

struct TiffArray {
    uint64_t entry = 0;
    uint32_t type = 0;
    uint32_t count = 0;
    bool present = false;
};

// Every piece (strip or tile) inside the file.
bool TiffPiecesFit(CTiffFields& fields, const TiffArray& offsets, const TiffArray& counts,
                   uint64_t fileSize) {
    if (!offsets.present && !counts.present) {
        return true;
    }
    if (!offsets.present || !counts.present || offsets.count != counts.count) {
        return true;   // the library refuses a mismatch itself, allocating nothing
    }
    for (uint32_t i = 0; i < offsets.count; ++i) {
        uint32_t offset = 0;
        uint32_t bytes = 0;
        if (!fields.Value(offsets.entry, offsets.type, offsets.count, i, offset) ||
            !fields.Value(counts.entry, counts.type, counts.count, i, bytes)) {
            return false;
        }
        if (offset > fileSize || bytes > fileSize - offset) {
            return false;
        }
    }
    return true;
}

// The first directory, the one read: its entries, every value array they
// point at, and its strips or tiles.
bool TiffHoldsItsDirectory(CFieldReader& file) {
    uint8_t head[8];
    if (!file.Read(0, head, sizeof head)) {
        return true;   // too short to be one: the library refuses it
    }
    const bool big = head[0] == 'M' && head[1] == 'M';
    if (!big && !(head[0] == 'I' && head[1] == 'I')) {
        return true;
    }
    CTiffFields fields(file, big);
    uint32_t magic = 0;
    uint32_t directory = 0;
    if (!fields.U16(2, magic) || magic != 42 || !fields.U32(4, directory)) {
        return true;   // BigTIFF and others: checked by the library alone
    }
    uint32_t entries = 0;
    if (!fields.U16(directory, entries) || !file.Holds(uint64_t{directory} + 2, uint64_t{entries} * 12)) {
        return false;
    }
    TiffArray stripOffsets, stripCounts, tileOffsets, tileCounts;
    for (uint32_t e = 0; e < entries; ++e) {
        const uint64_t entry = uint64_t{directory} + 2 + uint64_t{e} * 12;
        uint32_t tag = 0, type = 0, count = 0, offset = 0;
        if (!fields.U16(entry, tag) || !fields.U16(entry + 2, type) || !fields.U32(entry + 4, count) ||
            !fields.U32(entry + 8, offset)) {
            return false;
        }
        const uint64_t bytes = uint64_t{count} * TiffTypeBytes(type);
        if (bytes > 4 && !file.Holds(offset, bytes)) {
            return false;
        }
        TiffArray array{entry, type, count, type == 3 || type == 4};
        switch (tag) {
            case 273: stripOffsets = array; break;
            case 279: stripCounts = array; break;
            case 324: tileOffsets = array; break;
            case 325: tileCounts = array; break;
            default: break;
        }
    }
    return TiffPiecesFit(fields, stripOffsets, stripCounts, file.size()) &&
           TiffPiecesFit(fields, tileOffsets, tileCounts, file.size());
}

}  // namespace

bool ImportedFileHoldsItsClaims(const std::string& path, ImportedKind kind) {
    CFieldReader file(path);
    if (!file.ok()) {
        return false;
    }
    switch (kind) {
        case ImportedKind::kPng:
            return PngHoldsItsChunks(file);
        case ImportedKind::kTiff:
            return TiffHoldsItsDirectory(file);
        case ImportedKind::kOther:
            break;
    }
    return true;
}

}  // namespace plat
