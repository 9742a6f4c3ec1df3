/*
 * Scales a picture into a temporary image of the wanted size and writes that as a JPEG file. Even
 * with keepSize the source goes through Resample into a second image, so memory for a full copy is
 * needed.
 */
#include "export/fitted_jpeg_writer.h"

#include <new>

#include "export/jpeg_writer.h"
#include "foundation/deleter.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"

ResultCode WriteFittedJpeg(const CFileSp& spec, int32_t boxWidth, int32_t boxHeight,
                           const CImage& source, bool keepSize) {
    ImSize size{source.width, source.height};
    if (!keepSize) {
        size = FittedSize(boxWidth, boxHeight, source.width, source.height);
    }
    CImage* fitted = new (std::nothrow) CImage(CImCreation(size.width, size.height));
    // Set up before the checks, so that each return below passes through its destructor. It is
    // given the address of the pointer, so fitted must stay declared ahead of it.
    CDeleter<CImage*> release(&fitted);
    if (fitted == nullptr || !fitted->valid) {
        return resNoMemory;
    }
    if (!fitted->Resample(source, 1)) {
        return resNoMemory;
    }
    // The writer's own code is dropped: resFileExists, for example, reaches the caller as
    // resNoMemory.
    return WriteJpegImage(spec, *fitted, kFittedJpegQuality) == resOK ? resOK : resNoMemory;
}
