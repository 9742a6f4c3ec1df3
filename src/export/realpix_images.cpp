// The pictures of a RealPix export: every listed file decoded as JPEG and
// written, fitted into the presentation's box, into the data folder.

#include <string>
#include <vector>

#include "export/fitted_jpeg_writer.h"
#include "export/realpix_export.h"
#include "foundation/batch_runner.h"
#include "foundation/deleter.h"
#include "foundation/file_sp_array.h"
#include "foundation/path_parts.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"

namespace {

// One picture on its way: read straight into the fitted size (a large
// picture is never held whole) and compressed on a worker.
struct FittedPicture {
    ResultCode read = resOK;
    ResultCode encoded = resOK;
    std::vector<uint8_t> jpeg;
};

}  // namespace

ResultCode CRealPixExport::WriteImages(const CFileSpArray* imageList) {
    if (imageList == nullptr || imageList->Count() == 0) {
        return resOK;
    }
    // Read and compressed on the workers; named, written and reported here
    // in list order, so that the first failure in the list ends the export
    // with every picture before it written and none after it.
    class CImagesJob : public CBatchJob {
    public:
        CImagesJob(CRealPixExport& owner, const CFileSpArray& list, size_t slots)
            : owner_(owner), list_(list), pictures_(slots),
              // A spec that could not be pointed into the data folder still
              // names somewhere else: nothing may be written through it.
              inDataFolder_(owner.imageSpec.status == resOK),
              folder_(SplitPath(owner.imageSpec.path).folder) {}

        void Work(size_t index, size_t slot) override {
            FittedPicture& picture = pictures_[slot];
            CImage* fitted = nullptr;
            CDeleter<CImage*> release(&fitted);
            const uint32_t i = static_cast<uint32_t>(index);
            picture.read = owner_.fittedReader
                               ? owner_.fittedReader(i, list_.At(i), &fitted)
                               : ReadFittedImage(&fitted, list_.At(i), owner_.exportWidth, owner_.exportHeight);
            if (picture.read == resOK && fitted == nullptr) {
                picture.read = resBadImage;
            }
            if (picture.read == resOK) {
                picture.encoded =
                    EncodeFittedJpeg(owner_.exportWidth, owner_.exportHeight, *fitted, true, picture.jpeg);
            }
        }

        bool Deliver(size_t index, size_t slot) override {
            FittedPicture picture = std::move(pictures_[slot]);
            pictures_[slot] = FittedPicture();
            const std::string name = "image" + std::to_string(index) + ".jpg";
            const ResultCode named =
                inDataFolder_ ? owner_.imageSpec.Set(MakePath("", folder_, name, "").c_str()) : resTooMany;
            if (picture.read != resOK) {
                owner_.ReportFailure("Unable to read a source image.");
                failed = true;
                return false;
            }
            if (named != resOK || picture.encoded != resOK || WriteJpegBytes(owner_.imageSpec, picture.jpeg) != resOK) {
                owner_.ReportFailure("Unable to create an image in the data folder.");
                failed = true;
                return false;
            }
            return true;
        }

        bool failed = false;

    private:
        CRealPixExport& owner_;
        const CFileSpArray& list_;
        std::vector<FittedPicture> pictures_;
        bool inDataFolder_;
        std::string folder_;
    };

    CBatchRunner runner(workers);
    CImagesJob job(*this, *imageList, runner.SlotCount());
    (void)runner.Run(job, imageList->Count());
    return job.failed ? resCancelled : resOK;
}
