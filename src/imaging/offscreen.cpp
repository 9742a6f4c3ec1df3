/*
 * Owns a window-system bitmap and moves its pixels into images. Create must succeed first: it
 * builds the header and obtains the bitmap, and both transfers refuse to run while bits is null.
 * FitInto scales through BilinearScale and changes the image's bounds, while CopyInto copies
 * clipped rows and leaves them alone.
 */
#include "imaging/offscreen.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "imaging/fit.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "imaging/resample_bilinear.h"
#include "platform/backend.h"

namespace {

constexpr uint32_t kColourTableEntries = 2;

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

COffscreen::~COffscreen() {
    delete infoBlock;
    // The pixels behind bits belong to the bitmap, so they are not freed separately.
    if (bitmap != nullptr && plat::HasBackend()) {
        plat::DeleteBitmap(bitmap);
    }
}

int32_t COffscreen::RowBytes() const {
    if (info == nullptr) return 0;
    // Rounds the row's bits up to whole 32-bit words: 3 pixels of 32 bits give (96 + 31) / 32 = 3
    // words, 12 bytes.
    return static_cast<int32_t>((static_cast<int64_t>(bitCount) * info->width + 31) / 32 * 4);
}

ResultCode COffscreen::Create(int32_t width, int32_t height, uint32_t bits32) {
    bitCount = bits32;
    if (bitmap != nullptr) {
        plat::DeleteBitmap(bitmap);
        bitmap = nullptr;
    }
    bits = nullptr;
    delete infoBlock;
    info = nullptr;
    infoBlock = new (std::nothrow) CMemBlock(sizeof(ImBitmapHeader) + kColourTableEntries * 4);
    if (infoBlock == nullptr || !infoBlock->valid) {
        return resNoMemory;
    }
    // Clearing comes before the header is constructed, or it would wipe the defaults for size and
    // planes.
    std::memset(infoBlock->data, 0, infoBlock->size);
    info = new (infoBlock->data) ImBitmapHeader();
    info->width = width;
    info->height = -height;
    info->bitCount = static_cast<uint16_t>(bitCount);
    info->clrUsed = bitCount <= 8 ? 1u << bitCount : 0;
    const int64_t rowLength = (static_cast<int64_t>(bitCount) * width + 31) / 32 * 4;
    const int64_t imageBytes = rowLength * height;
    // The window system hands out 32-bit buffers only.
    if (bitCount != 32 || width <= 0 || height <= 0 || imageBytes > UINT32_MAX) {
        return resNoMemory;
    }
    info->sizeImage = static_cast<uint32_t>(imageBytes);
    bitmap = plat::CreateBitmap32(width, height, &bits);
    if (bitmap == nullptr) {
        bits = nullptr;
        return resNoMemory;
    }
    return resOK;
}

ResultCode COffscreen::FitInto(CImage& image, bool fillBorders, CImVector colour) {
    if (bits == nullptr || info == nullptr || Width() <= 0 || Height() <= 0) {
        return resNoMemory;
    }
    const ImRect area = image.Bounds();
    ImSize size{area.Width(), area.Height()};
    FitSize(size, static_cast<uint32_t>(Width()), static_cast<uint32_t>(Height()));
    ImRect rect{0, 0, size.height, size.width};
    CentreVertically(rect, area);
    CentreHorizontally(rect, area);
    image.SetBounds(rect);
    CImNavigator navigator(&image);
    // Tested after SetBounds, so a refusal leaves the image at the fitted rectangle. A 1000 x 10
    // buffer in a 100 x 100 area is fitted to 100 x 2 and refused.
    if (!navigator.IsUsable() || navigator.columns <= 2 || navigator.rows <= 2) {
        return resNoMemory;
    }
    if (!BilinearScale(bits, RowBytes(), Width(), Height(), navigator)) {
        return resNoMemory;
    }
    if (fillBorders) {
        FillBorders(image, colour);
    }
    return resOK;
}

ResultCode COffscreen::CopyInto(CImage& image, ImPoint position) {
    if (bits == nullptr || info == nullptr) {
        return resNoMemory;
    }
    // The far edges are summed in 64 bits and saturated, so a position near the int32 limit cannot
    // wrap round and make the rectangle look empty.
    const ImRect placed{position.v, position.h, Clamp32(static_cast<int64_t>(position.v) + Height()),
                        Clamp32(static_cast<int64_t>(position.h) + Width())};
    const ImRect c = IntersectRects(placed, image.GlobalBounds());
    // No overlap counts as success, with nothing to copy.
    if (!IsNonEmpty(c)) {
        return resOK;
    }
    // c is in the shared space, so each side subtracts its own placement: the image its origin,
    // the buffer its position. With position.h -5 and c.left 0, the copy starts 5 columns, or 20
    // bytes, into each buffer row.
    CImNavigator navigator(&image, SubtractPoint(c, image.Origin()));
    if (!navigator.IsUsable()) {
        return resNoMemory;
    }
    const int64_t rowLength = RowBytes();
    const uint8_t* source = bits + (static_cast<int64_t>(c.top) - position.v) * rowLength +
                            (static_cast<int64_t>(c.left) - position.h) * 4;
    for (int32_t row = 0; row < navigator.rows; ++row) {
        std::memcpy(navigator.RowAt(row), source + row * rowLength,
                    static_cast<size_t>(navigator.columns) * 4);
    }
    return resOK;
}
