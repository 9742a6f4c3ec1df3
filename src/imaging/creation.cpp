#include "imaging/creation.h"

#include <limits>

CSgCreation::CSgCreation(int32_t bytesPerPixel_, int32_t width_, int32_t height_,
                         int32_t rowBytes_)
    : bytesPerPixel(bytesPerPixel_), width(width_), height(height_), rowBytes(rowBytes_) {
    uint32_t bytes = 0;
    fits = ResolvedRowBytes(&bytes) >= 0;
    totalBytes = fits ? bytes : 0;
}

int32_t CSgCreation::ResolvedRowBytes(uint32_t* bytes) const {
    if (bytes != nullptr) {
        *bytes = 0;
    }
    if (bytesPerPixel <= 0 || width < 0 || height < 0 || rowBytes < 0) {
        return -1;
    }
    const int64_t packed = static_cast<int64_t>(bytesPerPixel) * width;
    const int64_t row = rowBytes == 0 ? packed : rowBytes;
    // A given row distance shorter than a row would let rows overlap the next
    // and the last row run past the block.
    if (row < packed || row > std::numeric_limits<int32_t>::max()) {
        return -1;
    }
    const int64_t total = row * height;
    if (total > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
        return -1;
    }
    if (bytes != nullptr) {
        *bytes = static_cast<uint32_t>(total);
    }
    return static_cast<int32_t>(row);
}
