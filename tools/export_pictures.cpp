/*
 * Turns a list of checked pictures into small upright images, held in memory until the export
 * collects them. Prepare reads JPEG pictures already scaled towards the box, decodes the others
 * whole and resamples them, and keeps the results in list order. Take then gives them up by index,
 * so it has something to return only after a Prepare that succeeded.
 */
#include "export_pictures.h"

#include <new>

#include "picture/fitted_image.h"
#include "foundation/deleter.h"
#include "foundation/file_sp.h"
#include "foundation/result_text.h"
#include "imaging/creation.h"
#include "imaging/fit.h"
#include "imaging/turn.h"
#include "picture_reencoder.h"

namespace {

// A JPEG read straight into its fitted size, as the export reads one; the
// box is turned for a picture that stands the other way up.
bool FitJpeg(const CheckedPicture& picture, int32_t boxWidth, int32_t boxHeight, CImage** fitted,
             std::string& problem) {
    CFileSp spec;
    if (spec.Set(picture.path.c_str()) != resOK) {
        problem = "a path too long for the player";
        return false;
    }
    // The box applies to the upright picture, but the scaling comes before the turn. For
    // orientation 6 and a 300 x 200 box the stored picture is read into 200 x 300, which the
    // quarter turn brings back to 300 x 200.
    const bool swap = OrientationSwapsSides(picture.exif.orientation);
    CImage* stored = nullptr;
    CDeleter<CImage*> dropStored(&stored);
    const ResultCode read = ReadFittedImage(&stored, spec, swap ? boxHeight : boxWidth, swap ? boxWidth : boxHeight);
    if (read != resOK) {
        problem = "cannot be decoded: " + ResultText(read);
        return false;
    }
    if (!picture.Turned()) {
        *fitted = stored;
        // The caller owns the image now; clearing this keeps dropStored from deleting it.
        stored = nullptr;
        return true;
    }
    if (!TurnUpright(*stored, picture.exif.orientation, fitted)) {
        problem = "not enough memory to turn it upright";
        return false;
    }
    return true;
}

// Any other picture decoded whole as the player shows it, upright, then
// scaled into the box as the export scales.
bool FitOther(const CheckedPicture& picture, int32_t boxWidth, int32_t boxHeight, CImage** fitted,
              std::string& problem) {
    CImage* upright = nullptr;
    CDeleter<CImage*> dropUpright(&upright);
    if (!DecodeAsPlayer(picture.path, picture.kind, picture.exif.orientation, &upright, problem)) {
        return false;
    }
    ImSize size{boxWidth, boxHeight};
    FitSize(size, static_cast<uint32_t>(upright->width), static_cast<uint32_t>(upright->height));
    *fitted = new (std::nothrow) CImage(CImCreation(size.width, size.height));
    // On failure the new image stays in *fitted, where Prepare's dropFitted picks it up.
    if (*fitted == nullptr || !(*fitted)->valid || !(*fitted)->Resample(*upright, 1)) {
        problem = "not enough memory to fit it";
        return false;
    }
    return true;
}

}  // namespace

bool CExportPictures::Prepare(const std::vector<CheckedPicture>& pictures, int32_t boxWidth, int32_t boxHeight,
                              std::string& problem) {
    fitted_.clear();
    for (const CheckedPicture& picture : pictures) {
        CImage* fitted = nullptr;
        CDeleter<CImage*> dropFitted(&fitted);
        std::string why;
        const bool made = picture.kind == PictureKind::Jpeg ? FitJpeg(picture, boxWidth, boxHeight, &fitted, why)
                                                            : FitOther(picture, boxWidth, boxHeight, &fitted, why);
        if (!made) {
            problem = picture.label + ": " + why;
            // The pictures already fitted go too, so a failed call leaves no partial list for
            // Take.
            fitted_.clear();
            return false;
        }
        fitted_.emplace_back(fitted);
        fitted = nullptr;
    }
    return true;
}

CImage* CExportPictures::Take(uint32_t index) {
    // release() leaves null in the slot, so a second call for the same index gives null; the
    // caller owns what it gets.
    return index < fitted_.size() ? fitted_[index].release() : nullptr;
}
