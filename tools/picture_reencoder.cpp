#include "picture_reencoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "export/jpeg_writer.h"
#include "foundation/file.h"
#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "foundation/temp_spec.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/imported_picture.h"
#include "picture/slide_composer.h"
#include "readers/bmp_reader.h"
#include "readers/importer.h"
#include "tool_backend.h"

namespace {

// The type named in messages: the extension as the user wrote it, upper-cased.
std::string TypeName(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    std::string type = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : type) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return type;
}

// The picture's own size, read from its header as the player reads it.
bool NaturalSize(const CFileSp& spec, PictureKind kind, int32_t* width, int32_t* height) {
    if (kind == PictureKind::Bmp) {
        CBmpReader reader(spec, 0);
        if (reader.ReadHeader(true) != resOK) {
            return false;
        }
        *width = reader.width;
        *height = reader.height;
        return true;
    }
    plat::WinRect bounds;
    if (!GetQuickTimeBounds(bounds, spec.path)) {
        return false;
    }
    const int64_t w = static_cast<int64_t>(bounds.right) - bounds.left;
    const int64_t h = static_cast<int64_t>(bounds.bottom) - bounds.top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) {
        return false;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

}  // namespace

CPictureReencoder::~CPictureReencoder() {
    if (started_) {
        StopQuickTime();
    }
    backend_.reset();
}

bool CPictureReencoder::Ready(std::string& problem) {
    if (backend_ != nullptr) {
        return true;
    }
    // Nothing is shown: the readers' cursor calls and the importer need a
    // backend, not a display.
    backend_ = CreateToolBackend();
    if (backend_ == nullptr) {
        problem = "no platform backend to decode pictures with";
        return false;
    }
    started_ = StartQuickTime();
    return true;
}

bool CPictureReencoder::Decode(const std::string& path, PictureKind kind, std::unique_ptr<CImage>& picture,
                               std::string& problem) {
    if (!Ready(problem)) {
        return false;
    }
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        problem = "cannot name " + path + " (a path of " + std::to_string(kFileSpNameLimit) + " bytes or more)";
        return false;
    }
    if (kind == PictureKind::Imported && !IsQuickTimeAvailable()) {
        problem = "cannot read " + path + ": the image importer is not available";
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!NaturalSize(spec, kind, &width, &height)) {
        problem = path + " is not a " + TypeName(path) + " picture that can be read";
        return false;
    }
    if (!CSlideComposer::SizeAcceptable(width, height)) {
        problem = path + " is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // Composed at its own size, centred on nothing: the decoded picture
    // exactly as the player would show it.
    picture.reset(new (std::nothrow) CImage(CImCreation(width, height)));
    if (picture == nullptr || !picture->valid) {
        picture.reset();
        problem = "no memory for " + path;
        return false;
    }
    CSlideComposer composer;
    const ResultCode shown = CSlideComposer::Handles(spec) ? composer.Compose(*picture, spec, false)
                                                           : ComposeImported(*picture, spec, false, nullptr);
    if (shown != resOK) {
        picture.reset();
        problem = "cannot read " + path + " (result " + std::to_string(shown) + ")";
        return false;
    }
    return true;
}

bool CPictureReencoder::Reencode(const std::string& path, PictureKind kind, std::vector<uint8_t>& jpeg,
                                 std::string& problem) {
    std::unique_ptr<CImage> picture;
    if (!Decode(path, kind, picture, problem)) {
        return false;
    }
    // Written to a temporary file of this run and read back.
    CFileSp output;
    ResultCode written = MakeTempSpec(output);
    if (written == resOK) {
        written = WriteJpegImage(output, *picture, kReencodeQuality);
    }
    const ResultCode read = written == resOK ? ReadFileBytes(output.path, SIZE_MAX, jpeg) : written;
    CFile(output).Delete();
    if (read != resOK) {
        problem = "cannot re-encode " + path + " as JPEG (" + ResultText(read) + ")";
        return false;
    }
    return true;
}
