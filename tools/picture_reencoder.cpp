/*
 * Turns a picture file into an upright JPEG in two stages. DecodeAsPlayer checks the picture by
 * its header, composes it into an image of its own size and turns that image; Reencode then writes
 * the result to a temporary file and returns its bytes. The kind passed in, not the file's name,
 * picks the reader, both for the size and for the pixels. Cheap checks come before the costly
 * steps they guard, so a picture of unacceptable size is refused before memory is taken for it.
 */
#include "picture_reencoder.h"

#include <cstdint>
#include <new>

#include "export/jpeg_writer.h"
#include "foundation/deleter.h"
#include "foundation/file.h"
#include "foundation/file_bytes.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "foundation/temp_spec.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "imaging/turn.h"
#include "picture/imported_picture.h"
#include "picture/slide_composer.h"
#include "readers/bmp_reader.h"
#include "readers/importer.h"
#include "readers/jpeg_reader.h"
#include "tool_backend.h"

namespace {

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
    if (kind == PictureKind::Jpeg) {
        CJpegReader reader(spec);
        if (!reader.isReady || reader.ReadHeader(true) != resOK) {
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
    // Widened before subtracting, so edges far apart cannot overflow: left -10 and right 630 give
    // 640.
    const int64_t w = static_cast<int64_t>(bounds.right) - bounds.left;
    const int64_t h = static_cast<int64_t>(bounds.bottom) - bounds.top;
    // Empty or inverted bounds are refused here, and the casts below rely on the upper limit.
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) {
        return false;
    }
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

// Read by the reader of its kind (what its content is, whatever its name),
// the importer for the importer's types.
ResultCode Compose(CImage& picture, const CFileSp& spec, PictureKind kind) {
    // `picture` must already have the picture's natural size; the reader's result code goes back
    // unchanged for the caller to put into words.
    CSlideComposer composer;
    if (kind == PictureKind::Jpeg) {
        CJpegRowSource rows(spec);
        return composer.Compose(picture, rows, false);
    }
    if (kind == PictureKind::Bmp) {
        CBmpRowSource rows(spec);
        return composer.Compose(picture, rows, false);
    }
    return ComposeImported(picture, spec, false, nullptr);
}

}  // namespace

bool DecodeAsPlayer(const std::string& path, PictureKind kind, int32_t orientation, CImage** picture,
                    std::string& problem) {
    if (picture == nullptr) {
        return false;
    }
    // The readers' cursor calls and the importer need a backend.
    if (ToolBackend() == nullptr) {
        problem = "no platform backend to decode pictures with";
        return false;
    }
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        problem = "a path too long for the player";
        return false;
    }
    // Asked only for the importer's types, since BMP and JPEG do without it, and before the size
    // is read, so that a missing importer is not reported as a damaged picture.
    if (kind == PictureKind::Imported && !IsQuickTimeAvailable()) {
        problem = "the image importer is not available to read it";
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (!NaturalSize(spec, kind, &width, &height)) {
        problem = "damaged, or a format the player does not read";
        return false;
    }
    if (!CSlideComposer::SizeAcceptable(width, height)) {
        problem = "too large to show (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // Composed at its own size, centred on nothing: the decoded picture
    // exactly as the player would show it.
    CImage* decoded = new (std::nothrow) CImage(CImCreation(width, height));
    // Holds the address of the variable, not the image: on each return below it deletes whatever
    // `decoded` points to by then.
    CDeleter<CImage*> dropDecoded(&decoded);
    if (decoded == nullptr || !decoded->valid) {
        problem = "not enough memory to decode it";
        return false;
    }
    const ResultCode shown = Compose(*decoded, spec, kind);
    if (shown != resOK) {
        problem = "cannot be decoded: " + ResultText(shown);
        return false;
    }
    // Already upright: the image itself is handed out, with no second one made.
    if (NormalOrientation(orientation) == 1) {
        *picture = decoded;
        // The caller owns the image now; without this `dropDecoded` would delete it on return.
        decoded = nullptr;
        return true;
    }
    // The turned picture is a separate image, so both are in memory until this function returns
    // and `decoded` is dropped.
    if (!TurnUpright(*decoded, orientation, picture)) {
        problem = "not enough memory to turn it upright";
        return false;
    }
    return true;
}

bool CPictureReencoder::Reencode(const std::string& path, PictureKind kind, int32_t orientation,
                                 std::vector<uint8_t>& jpeg, std::string& problem) {
    CImage* picture = nullptr;
    // Set up before the call because a failed decode may also leave an image to delete.
    CDeleter<CImage*> dropPicture(&picture);
    if (!DecodeAsPlayer(path, kind, orientation, &picture, problem)) {
        return false;
    }
    // Written to a temporary file of this run and read back.
    CFileSp output;
    ResultCode written = MakeTempSpec(output);
    if (written == resOK) {
        written = WriteJpegImage(output, *picture, kReencodeQuality);
    }
    // An earlier failure is carried on in `read`, so the one test below covers making the name,
    // writing and reading back, and reports the first that failed.
    const ResultCode read = written == resOK ? ReadFileBytes(output.path, SIZE_MAX, jpeg) : written;
    // Deleted before the result is tested, so the temporary file goes on failure too.
    CFile(output).Delete();
    if (read != resOK) {
        problem = "cannot be encoded as JPEG: " + ResultText(read);
        return false;
    }
    return true;
}
