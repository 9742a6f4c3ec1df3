/*
 * Describes an image as a bitmap header, setting valid last so a rejected image leaves it false.
 */
#include "imaging/platform_data.h"

#include "imaging/image.h"

CImPlatformData::CImPlatformData(CImage* target) : image(target) {
    // Row length is compared in 64 bits because width * 4 can exceed int32.
    if (image == nullptr || !image->valid || image->data == nullptr || image->bytesPerPixel != 4 ||
        image->width <= 0 || image->height <= 0 ||
        static_cast<int64_t>(image->rowBytes) < static_cast<int64_t>(image->width) * 4) {
        return;
    }
    header.width = image->width;
    header.height = -image->height;  // rows top-down
    header.bitCount = static_cast<uint16_t>(8 * image->bytesPerPixel);
    valid = true;
}
