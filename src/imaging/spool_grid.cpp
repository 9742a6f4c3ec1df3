#include "imaging/spool_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The block is sized from the geometry itself, not from a totalBytes the
// caller may have changed after the creation worked it out.
uint32_t StorageBytes(const CSgCreation& creation) {
    uint32_t bytes = 0;
    return creation.ResolvedRowBytes(&bytes) >= 0 ? bytes : 0;
}

}  // namespace

CSpoolGrid::CSpoolGrid(const CSgCreation& creation) : CSubscriber(StorageBytes(creation)) {
    bytesPerPixel = creation.bytesPerPixel;
    width = std::max(creation.width, 0);
    height = std::max(creation.height, 0);
    bounds = Extent();
    const int32_t row = creation.ResolvedRowBytes(nullptr);
    if (row >= 0) {
        rowBytes = row;
        return;
    }
    // Geometry that cannot be stored counts as an allocation failure: no
    // storage at all, never a short block.
    if (valid) {
        std::free(data);
    }
    data = nullptr;
    size = 0;
    valid = false;
    const int64_t packed = static_cast<int64_t>(std::max(bytesPerPixel, 0)) * width;
    rowBytes = packed <= INT32_MAX ? static_cast<int32_t>(packed) : 0;
}

bool CSpoolGrid::Subscribe(CBaseObject*) {
    return true;
}

bool CSpoolGrid::Unsubscribe(CBaseObject*) {
    return true;
}

bool CSpoolGrid::Refresh() {
    return true;
}

bool CSpoolGrid::SetBounds(const ImRect& rect) {
    bounds = ImRect{std::max(rect.top, 0), std::max(rect.left, 0), std::min(rect.bottom, height),
                    std::min(rect.right, width)};
    return IsNonEmpty(bounds);
}

ImRect CSpoolGrid::GlobalBounds() const {
    return AddRects(bounds, RectFromPoint(origin));
}
