/*
 * Turns one source picture into a JPEG no larger than a given box, along one of two paths. JPEG
 * and BMP rows are fitted while they are read and the small result is then turned; other kinds are
 * decoded whole with their orientation applied and fitted afterwards. Both paths leave the picture
 * in one owning pointer, which a shared last step writes out. Failures travel back as a sentence
 * in the result, with a flag that separates a target that failed from a source that did.
 */
#include "web_picture.h"

#include <memory>
#include <new>

#include "export/jpeg_writer.h"
#include "foundation/deleter.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "imaging/turn.h"
#include "picture/fitted_image.h"
#include "picture/row_source.h"

namespace {

// Reads JPEG or BMP rows into the fitted size; the problem as a sentence
// when that fails.
bool ReadFitted(const std::string& source, PictureKind kind, int32_t boxWidth, int32_t boxHeight,
                std::unique_ptr<CImage>& fitted, std::string& problem) {
    CFileSp spec;
    if (spec.Set(source.c_str()) != resOK) {
        problem = "cannot name " + source + " (a path of 259 characters or more)";
        return false;
    }
    std::unique_ptr<CRowSource> rows;
    if (kind == PictureKind::Jpeg) {
        rows.reset(new (std::nothrow) CJpegRowSource(spec));
    } else {
        rows.reset(new (std::nothrow) CBmpRowSource(spec));
    }
    // Until the read succeeds, `release` owns whatever lands in `image` and frees it on every
    // return. Clearing `image` after `fitted` takes it over prevents a second delete.
    CImage* image = nullptr;
    CDeleter<CImage*> release(&image);
    // A failed allocation of the row source becomes a result code here, so `*rows` is never
    // reached through null.
    const ResultCode result = rows == nullptr ? resNoMemory
                                              : ReadFittedImage(&image, *rows, boxWidth, boxHeight,
                                                                FitGrowth::kNeverEnlarge);
    if (result == resOK) {
        fitted.reset(image);
        image = nullptr;
        return true;
    }
    const char* type = kind == PictureKind::Jpeg ? "JPEG" : "BMP";
    if (result == resBadImage) {
        problem = source + " is not a " + type + " picture that can be read, or it is damaged";
    } else if (result == resNoMemory) {
        problem = "cannot read " + source + ": it cannot be opened, or it is too large";
    } else {
        problem = "cannot read " + source + " (result " + std::to_string(result) + ")";
    }
    return false;
}

// A picture decoded whole, scaled down into the box when larger.
bool FitDecoded(std::unique_ptr<CImage>& picture, int32_t boxWidth, int32_t boxHeight, std::string& problem,
                const std::string& source) {
    int32_t width = 0;
    int32_t height = 0;
    FittedPictureSize(boxWidth, boxHeight, picture->width, picture->height, FitGrowth::kNeverEnlarge, &width,
                      &height);
    // The picture already fits, so it is kept as it is, without a second copy or a resampling
    // pass.
    if (width == picture->width && height == picture->height) {
        return true;
    }
    std::unique_ptr<CImage> fitted(new (std::nothrow) CImage(CImCreation(width, height)));
    if (fitted == nullptr || !fitted->valid || !fitted->Resample(*picture, 1)) {
        problem = "no memory to fit " + source;
        return false;
    }
    // Replaced only now, since Resample reads from the old picture; on failure the caller still
    // holds that one.
    picture = std::move(fitted);
    return true;
}

}  // namespace

std::string WhyNotWritten(ResultCode code) {
    const char* why = nullptr;
    switch (code) {
    case resDiskFull: why = "the disk is full"; break;
    case resBadState: why = "the disk may be full"; break;  // the JPEG writer's end of a full disk
    case resNoPermission: why = "not allowed"; break;
    case resFileNotFound: why = "no such folder"; break;
    case resFileExists:
    case resAlreadyExists: why = "something of that name exists"; break;
    case resBadPath: why = "not a usable path"; break;
    case resIOError: why = "a read or write error"; break;
    default: break;
    }
    // The number is part of every answer, so a code without words of its own can still be told
    // apart.
    const std::string number = "result " + std::to_string(code);
    return why == nullptr ? number : std::string(why) + ", " + number;
}

WebPictureResult MakeWebPicture(const std::string& source, PictureKind kind, int32_t orientation,
                                const CFileSp& target, int32_t boxWidth, int32_t boxHeight) {
    WebPictureResult result;
    std::unique_ptr<CImage> picture;
    bool read = false;
    if (kind == PictureKind::Jpeg || kind == PictureKind::Bmp) {
        // The box must be turned too, because fitting comes before turning. With a 1600x1200 box,
        // a stored 4000x3000 picture of orientation 6 is read into 1200x1600, giving 1200x900, and
        // stands up as 900x1200. Fitted to the unturned box it would end as 1200x1600, too tall.
        const bool swap = OrientationSwapsSides(orientation);
        read = ReadFitted(source, kind, swap ? boxHeight : boxWidth, swap ? boxWidth : boxHeight, picture,
                          result.problem);
        CImage* upright = nullptr;
        if (read && NormalOrientation(orientation) != 1) {
            read = TurnUpright(*picture, orientation, &upright);
            // The unturned picture is freed here, after TurnUpright has read from it.
            picture.reset(upright);
            if (!read) result.problem = "no memory to turn " + source + " upright";
        }
    } else {
        CImage* decoded = nullptr;
        std::string why;
        read = DecodeAsPlayer(source, kind, orientation, &decoded, why);
        // Ownership is taken before `read` is looked at, so an image handed back along with a
        // failure is freed as well.
        picture.reset(decoded);
        if (!read) result.problem = source + ": " + why;
        // A failed decode skips the fitting, which would dereference `picture` and could overwrite
        // the reason just stored.
        read = read && FitDecoded(picture, boxWidth, boxHeight, result.problem, source);
    }
    if (!read) {
        // `targetFailed` is still false here, which marks the failure as the source's own.
        return result;
    }
    const ResultCode written = WriteJpegImage(target, *picture, kWebPictureQuality);
    if (written != resOK) {
        result.targetFailed = true;
        result.problem = std::string("cannot write ") + target.path + " (" + WhyNotWritten(written) + ")";
        return result;
    }
    result.written = true;
    // Measured after turning and fitting, so these are the sides of the JPEG, not of the source.
    result.width = picture->width;
    result.height = picture->height;
    return result;
}
