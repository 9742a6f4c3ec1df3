/*
 * Copies a stored picture into upright form for eight orientations. An orientation becomes a
 * starting byte offset and two signed byte steps through the source, so one tiled loop serves
 * every mirrored or turned case, while orientation 1 is copied row by row. TurnUpright applies
 * this to images: it checks the source, allocates the result with its sides swapped where needed,
 * and runs TurnPixels at four bytes a pixel.
 */
#include "imaging/turn.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/creation.h"
#include "imaging/image.h"
#include "imaging/navigator.h"

namespace {

// Quarter turns read the source down its columns; tiles keep both sides of
// the copy in the cache.
constexpr int32_t kTile = 64;

// Where upright pixel (x, y) comes from in the stored picture, as steps:
// source = origin + x * stepX + y * stepY, in bytes.
struct SourceWalk {
    ptrdiff_t origin = 0;
    ptrdiff_t stepX = 0;
    ptrdiff_t stepY = 0;
};

// Width and height are those of the stored picture, not the upright one. Example: 3 x 2 pixels of
// 4 bytes, stride 12, orientation 6 gives {12, -12, 4}. Upright (0, 0) then reads byte 12, the
// bottom left pixel, (1, 0) reads byte 0 above it, and (0, 1) reads byte 16.
SourceWalk WalkFor(int32_t orientation, int32_t width, int32_t height, ptrdiff_t stride, int32_t pixel) {
    const ptrdiff_t lastColumn = static_cast<ptrdiff_t>(width - 1) * pixel;
    const ptrdiff_t lastRow = static_cast<ptrdiff_t>(height - 1) * stride;
    switch (orientation) {
    case 2: return {lastColumn, -pixel, stride};
    case 3: return {lastRow + lastColumn, -pixel, -stride};
    case 4: return {lastRow, pixel, -stride};
    case 5: return {0, stride, pixel};
    case 6: return {lastRow, -stride, pixel};
    case 7: return {lastRow + lastColumn, -stride, -pixel};
    case 8: return {lastColumn, stride, -pixel};
    default: return {0, pixel, stride};
    }
}

// The copy for one pixel size, whose copies the compiler makes inline.
template <int Pixel>
void TurnTiles(const uint8_t* from, const SourceWalk& walk, int32_t outWidth, int32_t outHeight, uint8_t* to,
               ptrdiff_t toStride) {
    // Tiles are cut off at the edges: a width of 150 is covered as 0 to 64, 64 to 128 and 128 to
    // 150.
    for (int32_t tileY = 0; tileY < outHeight; tileY += kTile) {
        const int32_t endY = std::min(outHeight, tileY + kTile);
        for (int32_t tileX = 0; tileX < outWidth; tileX += kTile) {
            const int32_t endX = std::min(outWidth, tileX + kTile);
            for (int32_t y = tileY; y < endY; ++y) {
                uint8_t* out = to + y * toStride + static_cast<ptrdiff_t>(tileX) * Pixel;
                // Worked out afresh for each row of a tile, because the steps may be negative or
                // run down a source column.
                const uint8_t* in = from + walk.origin + y * walk.stepY + tileX * walk.stepX;
                for (int32_t x = tileX; x < endX; ++x, in += walk.stepX, out += Pixel) {
                    std::memcpy(out, in, Pixel);
                }
            }
        }
    }
}

}  // namespace

int32_t NormalOrientation(int32_t orientation) {
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

bool OrientationSwapsSides(int32_t orientation) {
    return NormalOrientation(orientation) >= 5;
}

void TurnPixels(const uint8_t* from, int32_t width, int32_t height, ptrdiff_t fromStride,
                int32_t bytesPerPixel, int32_t orientation, uint8_t* to, ptrdiff_t toStride) {
    // Unusable arguments return without a report and leave the destination untouched.
    if (from == nullptr || to == nullptr || width <= 0 || height <= 0 || bytesPerPixel < 1 ||
        bytesPerPixel > 4) {
        return;
    }
    orientation = NormalOrientation(orientation);
    const int32_t outWidth = OrientationSwapsSides(orientation) ? height : width;
    const int32_t outHeight = OrientationSwapsSides(orientation) ? width : height;
    const size_t rowBytes = static_cast<size_t>(outWidth) * static_cast<size_t>(bytesPerPixel);
    // Only the pixel bytes of each row are copied, so the two strides may differ and any padding
    // in the destination keeps its contents.
    if (orientation == 1) {
        for (int32_t y = 0; y < outHeight; ++y) {
            std::memcpy(to + y * toStride, from + y * fromStride, rowBytes);
        }
        return;
    }
    const SourceWalk walk = WalkFor(orientation, width, height, fromStride, bytesPerPixel);
    switch (bytesPerPixel) {
    case 1: TurnTiles<1>(from, walk, outWidth, outHeight, to, toStride); break;
    case 2: TurnTiles<2>(from, walk, outWidth, outHeight, to, toStride); break;
    case 3: TurnTiles<3>(from, walk, outWidth, outHeight, to, toStride); break;
    // The check at the top leaves 4 as the only size that gets here.
    default: TurnTiles<4>(from, walk, outWidth, outHeight, to, toStride); break;
    }
}

bool TurnUpright(const CImage& source, int32_t orientation, CImage** upright) {
    if (upright == nullptr) {
        return false;
    }
    CImNavigator in(&source);
    // These failures leave *upright as the caller set it, so a caller that deletes it afterwards
    // must start it at null.
    if (!in.IsUsable() || in.columns <= 0 || in.rows <= 0) {
        return false;
    }
    const bool swap = OrientationSwapsSides(orientation);
    *upright = new (std::nothrow) CImage(CImCreation(swap ? in.rows : in.columns, swap ? in.columns : in.rows));
    // An image without storage stays in *upright for the caller to delete.
    if (*upright == nullptr || !(*upright)->valid) {
        return false;
    }
    CImNavigator out(*upright);
    if (!out.IsUsable()) {
        return false;
    }
    TurnPixels(in.firstPixel, in.columns, in.rows, in.rowBytes, 4, orientation, out.firstPixel, out.rowBytes);
    return true;
}
