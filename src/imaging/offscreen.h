#pragma once

#include <cstdint>

#include "foundation/mem_block.h"
#include "foundation/result_codes.h"
#include "imaging/im_rect.h"
#include "imaging/im_vector.h"
#include "imaging/platform_data.h"
#include "platform/platform.h"

class CImage;

// A 32-bit top-down pixel buffer from the window system that the importer
// draws a file into; then fitted into, or copied into, an image. Rows are
// 4 x width bytes; pixels have the CImVector layout.
class COffscreen {
public:
    COffscreen() = default;
    virtual ~COffscreen();

    COffscreen(const COffscreen&) = delete;
    COffscreen& operator=(const COffscreen&) = delete;

    // resOK, or resNoMemory when memory or the bitmap cannot be had (or
    // bitCount is not 32, the only depth buffers come in here).
    ResultCode Create(int32_t width, int32_t height, uint32_t bitCount);
    // Scales the whole buffer into the image's bounds, shape kept, centred,
    // bilinear; the image's bounds stay at the fitted rectangle. resNoMemory
    // for an unusable image or a fitted rectangle of 2 pixels or fewer a side.
    ResultCode FitInto(CImage& image, bool fillBorders, CImVector colour);
    // Copies the buffer unscaled with its top-left at `position` in the
    // shared space, clipped to the image's global bounds.
    ResultCode CopyInto(CImage& image, ImPoint position);

    int32_t Width() const { return info != nullptr ? info->width : 0; }
    int32_t Height() const { return info != nullptr ? -info->height : 0; }
    int32_t RowBytes() const;

    uint32_t bitCount = 0;
    CMemBlock* infoBlock = nullptr;   // owned; holds the header
    ImBitmapHeader* info = nullptr;   // into infoBlock
    uint8_t* bits = nullptr;          // the bitmap's pixels
    // Deleted by the destructor unless an owner that handed it on cleared it.
    plat::Bitmap bitmap = nullptr;
};
