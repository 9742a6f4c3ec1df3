/*
 * Hands an image's pixels to the platform layer as rows of 32-bit words. Draw wraps the image in
 * platform data and passes its bounds with the matching global bounds; DrawImage clips, turns the
 * rectangles into a pixel pointer and a screen position, draws, then flushes. A result of true
 * from Draw means the image was usable, not that rows were drawn, since an empty clip returns
 * silently.
 */
#include "imaging/draw.h"

#include <algorithm>
#include <climits>

#include "foundation/system_info.h"
#include "imaging/image.h"

// Our platforms have no palette displays: GetDrawDib() is always null, so
// every draw takes the plain path below (the row flip a palette draw needs
// lives in CImSwapper).

bool CImage::Draw(plat::DrawContext context) {
    CImPlatformData platformData(this);
    if (!platformData.valid) {
        return false;
    }
    DrawImage(platformData, context, bounds, GlobalBounds());
    return true;
}

void DrawImage(CImPlatformData& platformData, plat::DrawContext context, const ImRect& source,
               const ImRect& destination) {
    CImage* image = platformData.image;
    if (!platformData.valid || image == nullptr || image->data == nullptr) {
        return;
    }
    ImRect s{std::max(source.top, 0), std::max(source.left, 0), std::min(source.bottom, image->height),
             std::min(source.right, image->width)};
    if (s.bottom <= s.top || s.right <= s.left) {
        return;
    }
    // Clipping the source shifts the destination by the same amount: source.top -3 and
    // destination.top 10 give s.top 0 and yDest 13. The sum is 64-bit so the range test sees the
    // true value before the narrowing casts.
    int64_t yDest = static_cast<int64_t>(destination.top) - source.top + s.top;
    int64_t xDest = static_cast<int64_t>(destination.left) - source.left + s.left;
    if (yDest < INT32_MIN || yDest > INT32_MAX || xDest < INT32_MIN || xDest > INT32_MAX) {
        return;
    }
    const int32_t rows = s.bottom - s.top;
    const int32_t cols = s.right - s.left;
    const int64_t rowBytes = image->rowBytes;
    const uint8_t* pixels = image->data + s.top * rowBytes + static_cast<int64_t>(s.left) * 4;

    ImBitmapHeader& header = platformData.header;
    const int32_t savedWidth = header.width;
    const int32_t savedHeight = header.height;
    header.height = -rows;
    int drawn = plat::DrawRows(context, static_cast<int32_t>(xDest), static_cast<int32_t>(yDest), cols,
                               rows, pixels, image->rowBytes);
    if (drawn != rows) {
        // Fewer rows reached the screen than asked: draw the rest one by one.
        header.height = 1;
        header.width = cols;
        // The clamp lets a negative count restart at row 0 and an excessive one add nothing. With
        // rows 10 and drawn 6, k runs from 6 to 9.
        for (int32_t k = std::clamp(drawn, 0, rows); k < rows; ++k) {
            plat::DrawRows(context, static_cast<int32_t>(xDest), static_cast<int32_t>(yDest + k), cols, 1,
                           image->data + (s.top + k) * rowBytes + static_cast<int64_t>(s.left) * 4,
                           image->rowBytes);
        }
    }
    header.width = savedWidth;
    header.height = savedHeight;
    plat::FlushDrawing();
}
