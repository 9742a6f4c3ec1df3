#include "imaging/navigator.h"

#include "imaging/image.h"

bool CNavigator::IsUsable() const {
    return valid && image != nullptr && image->valid && image->data != nullptr;
}

CImNavigator::CImNavigator(const CImage* target) {
    if (target != nullptr) {
        Bind(target, target->bounds);
    }
}

CImNavigator::CImNavigator(const CImage* target, const ImRect& rect) {
    if (target != nullptr) {
        Bind(target, rect);
    }
}

void CImNavigator::Bind(const CImage* target, const ImRect& rect) {
    image = const_cast<CImage*>(target);
    bytesPerPixel = target->bytesPerPixel;
    imageWidth = target->width;
    rowBytes = target->rowBytes;
    if (!IsNonEmpty(rect)) {
        // No pixels: both counts 0, so no loop turns a negative count into a
        // huge byte count.
        firstPixel = target->data;
        valid = true;
        return;
    }
    // Not clipped by design: a rectangle reaching outside the grid is refused.
    if (!RectInside(rect, target->Extent())) {
        return;
    }
    columns = rect.right - rect.left;
    rows = rect.bottom - rect.top;
    valid = true;
    if (target->data == nullptr) {
        return;
    }
    firstPixel = target->data + static_cast<intptr_t>(rect.top) * rowBytes +
                 static_cast<intptr_t>(rect.left) * bytesPerPixel;
}
