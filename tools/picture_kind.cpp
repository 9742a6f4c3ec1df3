/*
 * Tells a picture's kind in two independent ways: by the extension of its file name, and by
 * signatures at fixed places among its first bytes. Both search a static table from the top and
 * answer None when nothing matches; weighing the two answers against each other is left to the
 * caller. Letter case is changed for ASCII letters alone, so the results do not depend on the
 * locale.
 */
#include "picture_kind.h"

#include <cstring>

namespace {

// Takes what follows the last dot: "a.b.JPG" gives "jpg", and a name ending in a dot gives an
// empty string. It needs a file name, not a path, or a dot in a folder's name would be taken for
// the extension's.
std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

// The size is tested first, so memcmp does not read past the end of a short file. The length is
// passed in because some signatures contain zero bytes, at which strlen would stop.
bool StartsWith(const uint8_t* start, size_t size, const char* signature, size_t length, size_t at = 0) {
    return size >= at + length && std::memcmp(start + at, signature, length) == 0;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionName(const std::string& path) {
    std::string extension = LowerExtension(FileNameOf(path));
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return extension;
}

PictureKind PictureKindOf(const std::string& path) {
    struct Entry {
        const char* extension;
        PictureKind kind;
    };
    // Extensions must be in lower case here, as LowerExtension yields them; an entry with capitals
    // would not match.
    static const Entry kKinds[] = {
        {"jpg", PictureKind::Jpeg},      {"jpeg", PictureKind::Jpeg},     {"jpe", PictureKind::Jpeg},
        {"jfif", PictureKind::Jpeg},     {"bmp", PictureKind::Bmp},       {"png", PictureKind::Imported},
        {"gif", PictureKind::Imported},  {"tif", PictureKind::Imported},  {"tiff", PictureKind::Imported},
        {"pct", PictureKind::Imported},  {"pbs", PictureKind::Imported},  {"sgi", PictureKind::Imported},
        {"webp", PictureKind::Unshown},  {"heic", PictureKind::Unshown},  {"heif", PictureKind::Unshown},
        {"avif", PictureKind::Unshown},  {"jxl", PictureKind::Unshown},   {"svg", PictureKind::Unshown},
        {"svgz", PictureKind::Unshown},  {"psd", PictureKind::Unshown},   {"xcf", PictureKind::Unshown},
        {"ico", PictureKind::Unshown},   {"tga", PictureKind::Unshown},   {"pcx", PictureKind::Unshown},
        {"ppm", PictureKind::Unshown},   {"pgm", PictureKind::Unshown},   {"pbm", PictureKind::Unshown},
        {"jp2", PictureKind::Unshown},   {"dng", PictureKind::Unshown},   {"cr2", PictureKind::Unshown},
        {"cr3", PictureKind::Unshown},   {"nef", PictureKind::Unshown},   {"arw", PictureKind::Unshown},
        {"orf", PictureKind::Unshown},   {"rw2", PictureKind::Unshown},   {"raf", PictureKind::Unshown},
    };
    const std::string extension = LowerExtension(FileNameOf(path));
    for (const Entry& entry : kKinds) {
        if (extension == entry.extension) {
            return entry.kind;
        }
    }
    return PictureKind::None;
}

// The size may be smaller than a signature, which then simply does not match. A null format is
// allowed; otherwise it is cleared when nothing is recognised.
PictureKind PictureKindOfContent(const uint8_t* start, size_t size, std::string* format) {
    struct Signature {
        const char* bytes;
        size_t length;
        size_t at;
        PictureKind kind;
        const char* format;
    };
    static const Signature kSignatures[] = {
        {"\xFF\xD8\xFF", 3, 0, PictureKind::Jpeg, "JPEG"},
        {"BM", 2, 0, PictureKind::Bmp, "BMP"},
        {"\x89PNG\r\n\x1A\n", 8, 0, PictureKind::Imported, "PNG"},
        {"GIF87a", 6, 0, PictureKind::Imported, "GIF"},
        {"GIF89a", 6, 0, PictureKind::Imported, "GIF"},
        {"II*\0", 4, 0, PictureKind::Imported, "TIFF"},
        {"MM\0*", 4, 0, PictureKind::Imported, "TIFF"},
        {"WEBP", 4, 8, PictureKind::Unshown, "WEBP"},
        {"ftypheic", 8, 4, PictureKind::Unshown, "HEIF"},
        {"ftypheix", 8, 4, PictureKind::Unshown, "HEIF"},
        {"ftypmif1", 8, 4, PictureKind::Unshown, "HEIF"},
        {"ftypavif", 8, 4, PictureKind::Unshown, "AVIF"},
        {"\xFF\x0A", 2, 0, PictureKind::Unshown, "JPEG XL"},
        {"\0\0\0\x0CJXL ", 8, 0, PictureKind::Unshown, "JPEG XL"},
        {"8BPS", 4, 0, PictureKind::Unshown, "PSD"},
    };
    for (const Signature& signature : kSignatures) {
        // Offset 8 marks the WEBP row, whose name follows "RIFF" and a four-byte length; without
        // this test any file with those letters at byte 8 would match. A new signature at offset 8
        // would have to pass it as well.
        if (StartsWith(start, size, signature.bytes, signature.length, signature.at) &&
            (signature.at != 8 || StartsWith(start, size, "RIFF", 4))) {
            if (format != nullptr) *format = signature.format;
            return signature.kind;
        }
    }
    if (format != nullptr) format->clear();
    return PictureKind::None;
}
