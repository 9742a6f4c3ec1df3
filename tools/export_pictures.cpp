#include "export_pictures.h"

#include <memory>
#include <new>

#include "picture/fitted_image.h"
#include "foundation/batch_runner.h"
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
        stored = nullptr;
        return true;
    }
    if (!TurnUpright(*stored, picture.exif.orientation, fitted)) {
        problem = "not enough memory to turn it upright";
        return false;
    }
    return true;
}

// A picture decoded whole and upright, scaled into the box as the export
// scales.
bool FitDecoded(const CImage& upright, int32_t boxWidth, int32_t boxHeight, CImage** fitted, std::string& problem) {
    ImSize size{boxWidth, boxHeight};
    FitSize(size, static_cast<uint32_t>(upright.width), static_cast<uint32_t>(upright.height));
    *fitted = new (std::nothrow) CImage(CImCreation(size.width, size.height));
    if (*fitted == nullptr || !(*fitted)->valid || !(*fitted)->Resample(upright, 1)) {
        problem = "not enough memory to fit it";
        return false;
    }
    return true;
}

// The pictures fitted on the workers (those of the importer's types decoded
// on this thread, a few ahead), kept in list order; the first that fails in
// that order stops the rest.
class CFitJob : public CBatchJob {
public:
    struct Slot {
        std::unique_ptr<CImage> decoded;  // an importer's picture, upright
        std::unique_ptr<CImage> fitted;
        std::string problem;
    };

    CFitJob(const std::vector<CheckedPicture>& pictures, int32_t boxWidth, int32_t boxHeight,
            std::vector<std::unique_ptr<CImage>>& fitted, size_t slots)
        : pictures_(pictures), boxWidth_(boxWidth), boxHeight_(boxHeight), fitted_(fitted), slots_(slots) {}

    void Begin(size_t index, size_t slot) override {
        slots_[slot] = Slot();
        const CheckedPicture& picture = pictures_[index];
        if (picture.kind == PictureKind::Imported) {
            Decode(picture, slots_[slot]);
        }
    }

    void Work(size_t index, size_t slot) override {
        Slot& out = slots_[slot];
        const CheckedPicture& picture = pictures_[index];
        CImage* fitted = nullptr;
        CDeleter<CImage*> dropFitted(&fitted);
        if (picture.kind == PictureKind::Jpeg) {
            if (!FitJpeg(picture, boxWidth_, boxHeight_, &fitted, out.problem)) {
                return;
            }
        } else {
            if (picture.kind != PictureKind::Imported) {
                Decode(picture, out);
            }
            if (out.decoded == nullptr || !FitDecoded(*out.decoded, boxWidth_, boxHeight_, &fitted, out.problem)) {
                return;
            }
            out.decoded.reset();
        }
        out.fitted.reset(fitted);
        fitted = nullptr;
    }

    bool Deliver(size_t index, size_t slot) override {
        Slot& out = slots_[slot];
        if (out.fitted == nullptr) {
            problem = pictures_[index].label + ": " + out.problem;
            slots_[slot] = Slot();
            return false;
        }
        fitted_.push_back(std::move(out.fitted));
        slots_[slot] = Slot();
        return true;
    }

    std::string problem;  // why the first failure failed; empty when none did

private:
    static void Decode(const CheckedPicture& picture, Slot& out) {
        CImage* upright = nullptr;
        if (DecodeAsPlayer(picture.path, picture.kind, picture.exif.orientation, &upright, out.problem)) {
            out.decoded.reset(upright);
        } else {
            delete upright;
        }
    }

    const std::vector<CheckedPicture>& pictures_;
    int32_t boxWidth_;
    int32_t boxHeight_;
    std::vector<std::unique_ptr<CImage>>& fitted_;
    std::vector<Slot> slots_;
};

}  // namespace

bool CExportPictures::Prepare(const std::vector<CheckedPicture>& pictures, int32_t boxWidth, int32_t boxHeight,
                              std::string& problem) {
    fitted_.clear();
    CBatchRunner runner(workers);
    CFitJob job(pictures, boxWidth, boxHeight, fitted_, runner.SlotCount());
    (void)runner.Run(job, pictures.size());
    if (!job.problem.empty() || fitted_.size() != pictures.size()) {
        problem = job.problem;
        fitted_.clear();
        return false;
    }
    return true;
}

CImage* CExportPictures::Take(uint32_t index) {
    return index < fitted_.size() ? fitted_[index].release() : nullptr;
}
