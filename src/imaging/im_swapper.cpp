/*
 * Reverses row order in place and undoes it by running the same flip again. The navigator made at
 * construction serves both flips, so changing the image's bounds in between does not matter, but
 * the image must outlive the swapper.
 */
#include "imaging/im_swapper.h"

#include <algorithm>
#include <new>

#include "imaging/image.h"
#include "imaging/navigator.h"

namespace {

void FlipRows(const CImNavigator& navigator) {
    const size_t bytes = static_cast<size_t>(navigator.columns) * 4;
    // Stops at the middle: 5 rows swap 0 with 4 and 1 with 3, and row 2 stays.
    for (int32_t i = 0; i < navigator.rows - 1 - i; ++i) {
        std::swap_ranges(navigator.RowAt(i), navigator.RowAt(i) + bytes,
                         navigator.RowAt(navigator.rows - 1 - i));
    }
}

}  // namespace

CImSwapper::CImSwapper(CImage* image, const ImRect* rect) {
    if (image == nullptr || !image->valid) {
        return;
    }
    navigator = rect != nullptr ? new (std::nothrow) CImNavigator(image, *rect)
                                : new (std::nothrow) CImNavigator(image);
    if (navigator != nullptr && navigator->IsUsable()) {
        FlipRows(*navigator);
    }
}

CImSwapper::~CImSwapper() {
    if (navigator != nullptr && navigator->IsUsable()) {
        FlipRows(*navigator);
    }
    delete navigator;
}
