// The pictures of a RealPix export: every listed file decoded as JPEG and
// written, fitted into the presentation's box, into the data folder.

#include <string>

#include "export/fitted_jpeg_writer.h"
#include "export/realpix_export.h"
#include "foundation/deleter.h"
#include "foundation/file_sp_array.h"
#include "foundation/path_parts.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"

ResultCode CRealPixExport::WriteImages(const CFileSpArray* imageList) {
    if (imageList == nullptr || imageList->Count() == 0) {
        return resOK;
    }
    // A spec that could not be pointed into the data folder still names
    // somewhere else: nothing may be written through it.
    const bool inDataFolder = imageSpec.status == resOK;
    const std::string folder = SplitPath(imageSpec.path).folder;
    for (uint32_t i = 0; i < imageList->Count(); ++i) {
        const std::string name = "image" + std::to_string(i) + ".jpg";
        const ResultCode named =
            inDataFolder ? imageSpec.Set(MakePath("", folder, name, "").c_str()) : resTooMany;

        // Read straight into the fitted size: a large picture is never held whole.
        CImage* fitted = nullptr;
        CDeleter<CImage*> release(&fitted);
        const ResultCode read = fittedReader ? fittedReader(i, imageList->At(i), &fitted)
                                             : ReadFittedImage(&fitted, imageList->At(i), exportWidth, exportHeight);
        if (read != resOK || fitted == nullptr) {
            ReportFailure("Unable to read a source image.");
            return resCancelled;
        }
        if (named != resOK ||
            WriteFittedJpeg(imageSpec, exportWidth, exportHeight, *fitted, true) != resOK) {
            ReportFailure("Unable to create an image in the data folder.");
            return resCancelled;
        }
    }
    return resOK;
}
