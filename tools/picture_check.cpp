#include "picture_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/file_sp.h"
#include "jpeg_segments.h"
#include "parallel_for.h"
#include "picture/slide_composer.h"
#include "readers/bmp_reader.h"
#include "readers/importer.h"
#include "readers/jpeg_reader.h"
#include "tool_backend.h"
#include "tool_paths.h"

#include <turbojpeg.h>

namespace {

// What is read of each file first: its kind by content, and a JPEG's first
// segments when they are short (no EXIF, or a small one).
constexpr size_t kFirstBytes = 4096;
// A JPEG's first segments when they are not: an APP0 and an APP1 of at most
// 64 KB each.
constexpr size_t kJpegHeadBytes = 140 * 1024;

// Takes the size a reader found; false, saying so, when the player shows no
// picture that large.
bool TakeSize(CheckedPicture& picture, int32_t width, int32_t height) {
    picture.width = width;
    picture.height = height;
    if (!CSlideComposer::SizeAcceptable(width, height)) {
        picture.why = "too large to show (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    return true;
}

// A JPEG the player's reader refuses: CMYK, or damaged.
std::string WhyJpegRefused(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::vector<unsigned char> start(256 * 1024);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const bool read = handle != nullptr &&
                      tjDecompressHeader3(handle, start.data(), static_cast<unsigned long>(in.gcount()), &width,
                                          &height, &subsampling, &colourspace) == 0;
    if (handle != nullptr) tjDestroy(handle);
    if (read && (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK)) {
        return "a CMYK JPEG picture, which the player does not show";
    }
    return "damaged";
}

// The EXIF facts of a JPEG whose first bytes are `start`: read on from the
// open file when its first segments run past them.
ExifFacts JpegExifFacts(std::ifstream& in, std::vector<uint8_t>& start) {
    JpegHead head;
    if (ReadJpegHead(start.data(), start.size(), head) && head.rest == 0 && start.size() == kFirstBytes) {
        start.resize(kJpegHeadBytes);
        in.read(reinterpret_cast<char*>(start.data() + kFirstBytes),
                static_cast<std::streamsize>(kJpegHeadBytes - kFirstBytes));
        start.resize(kFirstBytes + static_cast<size_t>(in.gcount()));
    }
    return ExifFactsOfFileStart(start.data(), start.size());
}

void CheckJpeg(CheckedPicture& picture, const CFileSp& spec, std::ifstream& in, std::vector<uint8_t>& start) {
    CJpegReader reader(spec);
    if (!reader.isReady || reader.ReadHeader(true) != resOK) {
        picture.why = reader.isReady ? WhyJpegRefused(picture.path) : "not enough memory to read it";
        return;
    }
    if (!TakeSize(picture, reader.width, reader.height)) {
        return;
    }
    picture.exif = JpegExifFacts(in, start);
    picture.shown = true;
}

void CheckBmp(CheckedPicture& picture, const CFileSp& spec) {
    CBmpReader reader(spec, 0);
    if (reader.ReadHeader(true) != resOK) {
        picture.why = "damaged, or a kind of BMP the player does not show";
        return;
    }
    if (!TakeSize(picture, reader.width, reader.height)) {
        return;
    }
    picture.shown = true;
}

// On the platform layer's thread.
void CheckImported(CheckedPicture& picture, bool contentKnown) {
    if (ToolBackend() == nullptr || !IsQuickTimeAvailable()) {
        picture.why = "the image importer is not available to read it";
        return;
    }
    plat::WinRect bounds;
    if (!GetQuickTimeBounds(bounds, picture.path.c_str())) {
        picture.why = contentKnown ? "damaged, or a format the importer does not read"
                                   : "a format the importer does not read";
        return;
    }
    if (!TakeSize(picture, bounds.right - bounds.left, bounds.bottom - bounds.top)) {
        return;
    }
    picture.exif = ReadExifFacts(picture.path);
    picture.shown = true;
}

// A program of either system (an ELF file or a Windows executable): what a
// user may list by mistake among the pictures.
bool LooksLikeProgram(const uint8_t* start, size_t size) {
    const bool elf = size >= 4 && start[0] == 0x7F && start[1] == 'E' && start[2] == 'L' && start[3] == 'F';
    const bool windows = size >= 2 && start[0] == 'M' && start[1] == 'Z';
    return elf || windows;
}

// The name's extension is one the importer reads `format` by.
bool NameFitsFormat(const std::string& path, const std::string& format) {
    const std::string type = ExtensionName(path);
    return type == format || (format == "TIFF" && type == "TIF");
}

// Types whose first bytes are known here.
bool HasKnownSignature(const std::string& path) {
    const std::string type = ExtensionName(path);
    for (const char* known : {"JPG", "JPEG", "JPE", "JFIF", "BMP", "PNG", "GIF", "TIF", "TIFF"}) {
        if (type == known) return true;
    }
    return false;
}

// What the name and the first bytes say; false with `why` set when that
// already rules the file out. `in` is left open on the file, `start` holds
// its first bytes.
bool Classify(CheckedPicture& picture, bool& contentKnown, std::ifstream& in, std::vector<uint8_t>& start) {
    PathFacts facts;
    if (!PathFactsOf(picture.path, facts)) {
        picture.why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (facts.folder) {
        picture.why = "not a picture (a folder)";
        return false;
    }
    if (!facts.regular) {
        picture.why = "not a picture (not a regular file)";
        return false;
    }
    picture.fileTime = facts.modified;
    // The path as UTF-8, whatever the system's own narrow names.
    in.open(std::filesystem::u8path(picture.path), std::ios::binary);
    if (!in) {
        picture.why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    start.resize(kFirstBytes);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<size_t>(in.gcount()));
    const size_t got = start.size();
    const PictureKind byName = PictureKindOf(picture.path);
    if (got == 0) {
        picture.why = "an empty file";
        return false;
    }
    std::string format;
    const PictureKind byContent = PictureKindOfContent(start.data(), got, &format);
    contentKnown = byContent != PictureKind::None;
    if (LooksLikeProgram(start.data(), got)) {
        picture.why = "a program, not a picture";
        return false;
    }
    if (byContent == PictureKind::Unshown || (byContent == PictureKind::None && byName == PictureKind::Unshown)) {
        const std::string type = format.empty() ? ExtensionName(picture.path) : format;
        picture.why = "a " + type + " picture, a format the player does not show";
        return false;
    }
    // The importer's types without a signature known here are its to judge.
    if (byContent == PictureKind::None && !(byName == PictureKind::Imported && !HasKnownSignature(picture.path))) {
        picture.why = "not a picture";
        return false;
    }
    // The importer picks its reader by the name: a PNG named .jpg cannot be
    // read. The program's own readers read what they are given.
    if (byContent == PictureKind::Imported && !NameFitsFormat(picture.path, format)) {
        picture.why = "a " + format + " picture under another type's name (." + ExtensionName(picture.path) + ")";
        return false;
    }
    picture.kind = byContent != PictureKind::None ? byContent : byName;
    picture.format = format;
    return true;
}

}  // namespace

std::vector<CheckedPicture> CheckPictures(const std::vector<std::string>& paths,
                                          const std::vector<std::string>& labels) {
    std::vector<CheckedPicture> checked(paths.size());
    std::vector<char> contentKnown(paths.size(), 0);
    std::vector<size_t> imported;
    for (size_t i = 0; i < paths.size(); ++i) {
        checked[i].path = paths[i];
        checked[i].label = i < labels.size() ? labels[i] : paths[i];
    }
    ParallelFor(paths.size(), WorkerThreadsFor(paths.size() / 8), [&](size_t i) {
        CheckedPicture& picture = checked[i];
        bool known = false;
        std::ifstream in;
        std::vector<uint8_t> start;
        if (!Classify(picture, known, in, start)) {
            return;
        }
        contentKnown[i] = known ? 1 : 0;
        CFileSp spec;
        if (spec.Set(picture.path.c_str()) != resOK) {
            picture.why = "a path too long for the player";
            return;
        }
        if (picture.kind == PictureKind::Jpeg) {
            CheckJpeg(picture, spec, in, start);
        } else if (picture.kind == PictureKind::Bmp) {
            CheckBmp(picture, spec);
        }
    });
    for (size_t i = 0; i < checked.size(); ++i) {
        if (checked[i].why.empty() && checked[i].kind == PictureKind::Imported) {
            CheckImported(checked[i], contentKnown[i] != 0);
        }
    }
    return checked;
}

std::vector<std::string> LeftOutLines(const std::vector<CheckedPicture>& checked, const std::string& ending) {
    std::vector<std::string> lines;
    for (const CheckedPicture& picture : checked) {
        if (!picture.shown) {
            lines.push_back(picture.label + ": " + picture.why + ending);
        }
    }
    return lines;
}
