/*
 * Paints the bounds row by row through a navigator, so bounds reaching outside the grid fail with
 * nothing written.
 */
#include <algorithm>

#include "imaging/image.h"
#include "imaging/navigator.h"

bool CImage::Fill(CImVector colour) {
    if (!IsNonEmpty(bounds)) {
        return true;
    }
    CImNavigator nav(this);
    if (!nav.IsUsable()) {
        return false;
    }
    for (int32_t i = 0; i < nav.rows; ++i) {
        std::fill_n(nav.PixelRow(i), nav.columns, colour);
    }
    return true;
}
