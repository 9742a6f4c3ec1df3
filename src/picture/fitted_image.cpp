/*
 * Decodes pictures into new images, either at full size or scaled into a box as the rows arrive.
 * Both ways read the header first, refuse sizes over the byte limit, allocate the image and only
 * then ask for pixels. The file version of ReadFittedImage wraps a JPEG row source and calls the
 * general version, which leaves reading and scaling to CSlideComposer.
 */
#include "picture/fitted_image.h"

#include <new>

#include "imaging/creation.h"
#include "imaging/fit.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "picture/row_source.h"
#include "picture/slide_composer.h"
#include "readers/jpeg_reader.h"

namespace {

// As for the show: a header may claim far more than any picture worth
// exporting; beyond 1 GiB of pixels the file is refused before its data is
// read.
constexpr uint64_t kMaxSourceBytes = 1ull << 30;

// The sign test comes first, as a negative side would turn into a huge unsigned one. The limit
// itself passes: 16384 x 16384 x 4 is exactly 1 GiB. Even the largest int32_t sides do not
// overflow the 64-bit product.
bool SourceSizeAcceptable(int32_t width, int32_t height) {
    return width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u <= kMaxSourceBytes;
}

}  // namespace

ImSize FittedSize(int32_t boxWidth, int32_t boxHeight, int32_t width, int32_t height) {
    // Goes in as the box and comes out as the fitted size.
    ImSize size{boxWidth, boxHeight};
    FitSize(size, static_cast<uint32_t>(width > 0 ? width : 0), static_cast<uint32_t>(height > 0 ? height : 0));
    return size;
}

ResultCode ReadSourceImage(CImage** decoded, const CFileSp& spec) {
    if (decoded == nullptr) {
        return resBadParameter;
    }
    CJpegReader reader(spec);
    if (!reader.isReady) {
        return resNoMemory;
    }
    ResultCode result = reader.ReadHeader(false);
    if (result != resOK) {
        return result;
    }
    if (!SourceSizeAcceptable(reader.width, reader.height)) {
        return resNoMemory;
    }
    *decoded = new (std::nothrow) CImage(CImCreation(reader.width, reader.height));
    // A failed image stays with the caller for deletion. Earlier returns do not set *decoded, so
    // it should start at null.
    if (*decoded == nullptr || !(*decoded)->valid) {
        return resNoMemory;
    }
    CImNavigator navigator(*decoded);
    if (!navigator.IsUsable()) {
        return resNoMemory;
    }
    // Rows land directly in the image's own storage, so a read that fails part-way may leave it
    // partly filled.
    return reader.ReadRows(navigator.firstPixel, navigator.rowBytes);
}

ResultCode ReadFittedImage(CImage** fitted, const CFileSp& spec, int32_t boxWidth, int32_t boxHeight) {
    if (fitted == nullptr) {
        return resBadParameter;
    }
    CJpegRowSource rows(spec);
    if (!rows.reader.isReady) {
        return resNoMemory;
    }
    return ReadFittedImage(fitted, rows, boxWidth, boxHeight, FitGrowth::kEnlarge);
}

ResultCode ReadFittedImage(CImage** fitted, CRowSource& rows, int32_t boxWidth, int32_t boxHeight,
                           FitGrowth growth) {
    if (fitted == nullptr) {
        return resBadParameter;
    }
    ResultCode result = rows.ReadHeader();
    if (result != resOK) {
        return result;
    }
    if (!SourceSizeAcceptable(rows.Width(), rows.Height())) {
        return resNoMemory;
    }
    ImSize size;
    FittedPictureSize(boxWidth, boxHeight, rows.Width(), rows.Height(), growth, &size.width, &size.height);
    *fitted = new (std::nothrow) CImage(CImCreation(size.width, size.height));
    if (*fitted == nullptr || !(*fitted)->valid) {
        return resNoMemory;
    }
    CSlideComposer composer;
    return composer.Scale(**fitted, rows);
}

void FittedPictureSize(int32_t boxWidth, int32_t boxHeight, int32_t width, int32_t height, FitGrowth growth,
                       int32_t* fittedWidth, int32_t* fittedHeight) {
    ImSize size{width, height};
    // One side over the box is enough. With kNeverEnlarge and a 200 x 100 box, 300 x 50 is fitted
    // while 150 x 50 keeps its size.
    if (growth == FitGrowth::kEnlarge || width > boxWidth || height > boxHeight) {
        size = FittedSize(boxWidth, boxHeight, width, height);
    }
    *fittedWidth = size.width;
    *fittedHeight = size.height;
}
