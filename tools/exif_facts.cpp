/*
 * Reads the orientation and the date taken from the EXIF data of JPEG, PNG and TIFF files, and
 * rewrites an EXIF block for a picture whose pixels are turned upright. The start of a file is
 * matched to its container, the payload is located inside it, and libexif parses that into facts.
 * A TIFF takes a detour: its first directory is copied into a small block, after a second read if
 * it lies deep in the file. Data that is absent or malformed leaves the default facts rather than
 * raising an error. Rewriting shares the loading step, then edits the entries and saves them.
 */
#include "exif_facts.h"

#include <libexif/exif-data.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "imaging/turn.h"
#include "jpeg_segments.h"

namespace {

// Stands ahead of the TIFF data in a JPEG's EXIF segment. A PNG's eXIf chunk and the blocks built
// from a TIFF come without it, so LoadAsStored puts it in front for libexif.
constexpr uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kExifHeaderSize = sizeof(kExifHeader);
// What the tool reads of a file to find its EXIF data: a JPEG's first
// segments (an APP0 and an APP1 of at most 64 KB each) or a PNG's chunks
// before its pixels mostly.
constexpr size_t kFileStartBytes = 160 * 1024;
// One APP1 segment: 65535 bytes less its length field.
constexpr size_t kMaxApp1Payload = 65533;
// TIFF directories the tool copies out of a file: entries of 12 bytes.
constexpr size_t kMaxDirectoryEntries = 1024;

struct ExifDataUnref {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

bool HasExifHeader(const uint8_t* data, size_t size) {
    return size >= kExifHeaderSize && std::memcmp(data, kExifHeader, kExifHeaderSize) == 0;
}

// Loaded as it is stored: no entries added, none dropped, the maker note
// left alone.
ExifDataPtr LoadAsStored(const uint8_t* data, size_t size) {
    // A TIFF header alone takes 8 bytes. The upper bound keeps size plus the six header bytes
    // within the unsigned int that libexif takes.
    if (data == nullptr || size < 8 || size > UINT32_MAX - kExifHeaderSize) {
        return nullptr;
    }
    ExifDataPtr exif(exif_data_new());
    if (!exif) {
        return nullptr;
    }
    // libexif switches the first two options on in new data and obeys them while loading, so they
    // must be cleared before the load.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    if (HasExifHeader(data, size)) {
        exif_data_load_data(exif.get(), data, static_cast<unsigned int>(size));
    } else {
        std::vector<uint8_t> block(kExifHeader, kExifHeader + kExifHeaderSize);
        block.insert(block.end(), data, data + size);
        exif_data_load_data(exif.get(), block.data(), static_cast<unsigned int>(block.size()));
    }
    // Loading reports no failure: unreadable bytes also arrive here, as data without entries, so
    // callers test each entry they want.
    return exif;
}

// Null when the directory or the tag is absent. The entry still belongs to exif and must not
// outlive it.
ExifEntry* EntryOf(ExifData* exif, ExifIfd ifd, ExifTag tag) {
    return exif->ifd[ifd] != nullptr ? exif_content_get_entry(exif->ifd[ifd], tag) : nullptr;
}

// "YYYY:MM:DD HH:MM:SS", the camera's clock.
bool ParseExifTime(const ExifEntry* entry, int64_t& seconds) {
    if (entry == nullptr || entry->format != EXIF_FORMAT_ASCII || entry->data == nullptr || entry->size < 19) {
        return false;
    }
    // The stored text need not end in a zero byte, which sscanf relies on, so its 19 characters
    // are copied and closed here.
    char text[20];
    std::memcpy(text, entry->data, 19);
    text[19] = '\0';
    int year, month, day, hour, minute, second;
    // An unset "0000:00:00 00:00:00" parses as six numbers and is refused by its year. %2d also
    // accepts "-1", hence the tests for negative values.
    if (std::sscanf(text, "%4d:%2d:%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6 ||
        year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60 || hour < 0 || minute < 0 || second < 0) {
        return false;
    }
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // Lets mktime decide whether daylight saving applied on that date. The time is taken as local
    // to the computer running the tool.
    when.tm_isdst = -1;
    const std::time_t value = std::mktime(&when);
    if (value == static_cast<std::time_t>(-1)) {
        return false;
    }
    seconds = static_cast<int64_t>(value);
    return true;
}

ExifFacts FactsOf(ExifData* exif) {
    ExifFacts facts;
    if (exif == nullptr) {
        return facts;
    }
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    const ExifEntry* orientation = EntryOf(exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION);
    if (orientation != nullptr && orientation->format == EXIF_FORMAT_SHORT && orientation->components >= 1 &&
        orientation->data != nullptr && orientation->size >= 2) {
        facts.orientation = NormalOrientation(exif_get_short(orientation->data, order));
    }
    // The digitizing time is tried only when the original time is missing or malformed.
    // ParseExifTime sets its result on success alone, so dateTaken keeps its default when both
    // fail.
    facts.hasDateTaken = ParseExifTime(EntryOf(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), facts.dateTaken) ||
                         ParseExifTime(EntryOf(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED), facts.dateTaken);
    return facts;
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// Each byte but the last is widened before its shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The payload of a JPEG's EXIF APP1 segment among its first segments.
bool FindJpegExif(const uint8_t* data, size_t size, const uint8_t** payload, size_t* length) {
    JpegHead head;
    if (!ReadJpegHead(data, size, head)) {
        return false;
    }
    for (const JpegSegment& segment : head.segments) {
        // The payload starts after two marker bytes and two length bytes: a segment from 20 to 120
        // has it at 24, 96 bytes long. It points into data and is not a copy.
        if (IsExifSegment(data, segment)) {
            *payload = data + segment.begin + 4;
            *length = segment.end - segment.begin - 4;
            return true;
        }
    }
    return false;
}

// The payload of a PNG's eXIf chunk.
bool FindPngExif(const uint8_t* data, size_t size, const uint8_t** payload, size_t* length) {
    size_t at = 8;  // after the signature
    // Beside its data a chunk has a length, a type and a checksum of 4 bytes each. An IHDR of 13
    // data bytes at 8 puts the next chunk at 8 + 12 + 13 = 33.
    while (at + 12 <= size) {
        const uint32_t chunk = Be32(data + at);
        // The loop condition keeps this subtraction from wrapping below zero. A chunk that runs
        // past the bytes given ends the search.
        if (chunk > size - at - 12) {
            return false;
        }
        if (std::memcmp(data + at + 4, "eXIf", 4) == 0) {
            *payload = data + at + 8;
            *length = chunk;
            return true;
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
            return false;
        }
        at += 12 + static_cast<size_t>(chunk);
    }
    return false;
}

enum class Container { None, Jpeg, Png, Tiff };

Container ContainerOf(const uint8_t* data, size_t size) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Container::Jpeg;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Container::Png;
    // Demanding 8 bytes lets callers read the directory offset at byte 4 without another test.
    if (size >= 8 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)) {
        return Container::Tiff;
    }
    return Container::None;
}

bool LittleEndian(const uint8_t* tiff) { return tiff[0] == 'I'; }

uint32_t TiffLong(const uint8_t* p, bool little) {
    return little ? static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24
                  : Be32(p);
}
uint16_t TiffShort(const uint8_t* p, bool little) {
    return little ? static_cast<uint16_t>(p[0] | p[1] << 8) : Be16(p);
}

// A TIFF's first directory wherever it lies, as a small TIFF of its own
// (header, then the directory's entries) for libexif, which reads only the
// first 64 KB it is given. Entries whose values lie elsewhere in the file
// are lost, which leaves the orientation (held in its entry) readable.
bool TiffDirectoryBlock(const uint8_t* header, const uint8_t* entries, size_t available, std::vector<uint8_t>& block) {
    const bool little = LittleEndian(header);
    if (available < 2) return false;
    const size_t count = TiffShort(entries, little);
    if (count == 0 || count > kMaxDirectoryEntries || available < 2 + 12 * count) return false;
    block.assign(header, header + 4);
    // The directory now follows the header directly, so its offset becomes 8, in the file's own
    // byte order. Three entries make a block of 8 + 2 + 36 + 4 = 50 bytes.
    const uint8_t at[4] = {static_cast<uint8_t>(little ? 8 : 0), 0, 0, static_cast<uint8_t>(little ? 0 : 8)};
    block.insert(block.end(), at, at + 4);
    block.insert(block.end(), entries, entries + 2 + 12 * count);
    block.insert(block.end(), 4, 0);  // no next directory
    return true;
}

}  // namespace

ExifFacts ExifFactsOfBlock(const uint8_t* data, size_t size) {
    ExifDataPtr exif = LoadAsStored(data, size);
    return FactsOf(exif.get());
}

ExifFacts ExifFactsOfFileStart(const uint8_t* data, size_t size) {
    const uint8_t* payload = nullptr;
    size_t length = 0;
    switch (ContainerOf(data, size)) {
    case Container::Jpeg:
        return FindJpegExif(data, size, &payload, &length) ? ExifFactsOfBlock(payload, length) : ExifFacts();
    case Container::Png:
        return FindPngExif(data, size, &payload, &length) ? ExifFactsOfBlock(payload, length) : ExifFacts();
    case Container::Tiff: {
        const uint32_t directory = TiffLong(data + 4, LittleEndian(data));
        std::vector<uint8_t> block;
        // An offset below 8 would point into the header. Testing against size first also keeps
        // size - directory from wrapping.
        if (directory < 8 || directory >= size ||
            !TiffDirectoryBlock(data, data + directory, size - directory, block)) {
            return ExifFacts();
        }
        return ExifFactsOfBlock(block.data(), block.size());
    }
    case Container::None:
        break;
    }
    return ExifFacts();
}

ExifFacts ReadExifFacts(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) {
        return ExifFacts();
    }
    std::vector<uint8_t> start(kFileStartBytes);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<size_t>(in.gcount()));
    if (ContainerOf(start.data(), start.size()) != Container::Tiff) {
        return ExifFactsOfFileStart(start.data(), start.size());
    }
    // The directory of a TIFF often follows its pixels.
    const uint32_t directory = TiffLong(start.data() + 4, LittleEndian(start.data()));
    if (directory < 8) {
        return ExifFacts();
    }
    // True when even the largest directory, 2 + 12 * 1024 = 12290 bytes, lies within what was
    // read; for a full buffer that means offsets up to 151550. A short file may fail this and is
    // then read again below.
    if (directory + 2u + 12u * kMaxDirectoryEntries <= start.size()) {
        return ExifFactsOfFileStart(start.data(), start.size());
    }
    std::vector<uint8_t> entries(2 + 12 * kMaxDirectoryEntries);
    // A file shorter than the buffer has left the stream failed, and seekg would then do nothing.
    // An offset past the end reads no bytes, which TiffDirectoryBlock refuses.
    in.clear();
    in.seekg(directory);
    in.read(reinterpret_cast<char*>(entries.data()), static_cast<std::streamsize>(entries.size()));
    entries.resize(static_cast<size_t>(in.gcount()));
    std::vector<uint8_t> block;
    if (!TiffDirectoryBlock(start.data(), entries.data(), entries.size(), block)) {
        return ExifFacts();
    }
    return ExifFactsOfBlock(block.data(), block.size());
}

// The orientation passed in is the one the pixels had before they were turned. out changes only
// when the result is true.
bool UprightExifBlock(const uint8_t* data, size_t size, int32_t orientation,
                      const ThumbnailTurner& turnThumbnail, std::vector<uint8_t>& out) {
    ExifDataPtr exif = LoadAsStored(data, size);
    if (!exif || exif->ifd[EXIF_IFD_0] == nullptr) {
        return false;
    }
    const ExifByteOrder order = exif_data_get_byte_order(exif.get());
    ExifEntry* entry = EntryOf(exif.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION);
    // 1 is the EXIF value for upright, written over the old one in the block's byte order. An
    // entry in an unusable form is removed instead.
    if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->data != nullptr && entry->size >= 2) {
        exif_set_short(entry->data, order, 1);
    } else if (entry != nullptr) {
        exif_content_remove_entry(exif->ifd[EXIF_IFD_0], entry);
    }
    if (OrientationSwapsSides(orientation)) {
        ExifEntry* across = EntryOf(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION);
        ExifEntry* down = EntryOf(exif.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION);
        // The raw bytes are exchanged without decoding them, which needs the same format and size
        // on both sides. 4000 by 3000 becomes 3000 by 4000.
        if (across != nullptr && down != nullptr && across->format == down->format && across->size == down->size &&
            across->data != nullptr && down->data != nullptr) {
            std::vector<uint8_t> keep(across->data, across->data + across->size);
            std::memcpy(across->data, down->data, down->size);
            std::memcpy(down->data, keep.data(), keep.size());
        }
    }
    // The thumbnail shows the picture as stored: turned with it, or left out.
    std::vector<uint8_t> thumbnail;
    if (exif->data != nullptr && exif->size > 0) {
        const std::vector<uint8_t> stored(exif->data, exif->data + exif->size);
        if (!turnThumbnail || !turnThumbnail(stored, thumbnail)) {
            thumbnail.clear();
        }
    }
    // The first attempt carries the turned thumbnail; the second drops it, in case the block came
    // out too large for one segment. With no thumbnail a second attempt would only repeat the
    // first, so the loop ends early.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // libexif owns the thumbnail it writes and frees it with the data.
        std::free(exif->data);
        // Cleared at once, so that libexif is not left with a freed pointer if malloc fails below.
        exif->data = nullptr;
        exif->size = 0;
        if (attempt == 0 && !thumbnail.empty()) {
            exif->data = static_cast<unsigned char*>(std::malloc(thumbnail.size()));
            if (exif->data != nullptr) {
                std::memcpy(exif->data, thumbnail.data(), thumbnail.size());
                exif->size = static_cast<unsigned int>(thumbnail.size());
            }
        }
        // Stays null if libexif cannot save. Otherwise the buffer is the caller's to free, on
        // success after it has been copied into out.
        unsigned char* saved = nullptr;
        unsigned int savedSize = 0;
        exif_data_save_data(exif.get(), &saved, &savedSize);
        if (saved != nullptr && savedSize > 0 && savedSize <= kMaxApp1Payload && HasExifHeader(saved, savedSize)) {
            out.assign(saved, saved + savedSize);
            std::free(saved);
            return true;
        }
        std::free(saved);
        if (thumbnail.empty()) {
            break;
        }
    }
    return false;
}
