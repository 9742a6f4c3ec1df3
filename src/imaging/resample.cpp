/*
 * Chooses the pixel routine for a scaling request from the two sizes and the mode, after resolving
 * both bounds into navigators.
 */
#include <algorithm>
#include <cstring>

#include "imaging/image.h"
#include "imaging/resample.h"

bool CImage::Resample(const CImage& source, int32_t mode) {
    // Comes before the navigator tests, so empty bounds succeed even without storage.
    if (!IsNonEmpty(bounds) || !IsNonEmpty(source.bounds)) {
        return true;
    }
    CImNavigator sourceNav(&source);
    CImNavigator destinationNav(this);
    if (!sourceNav.IsUsable() || !destinationNav.IsUsable()) {
        return false;
    }
    const int32_t sc = sourceNav.columns;
    const int32_t sr = sourceNav.rows;
    const int32_t dc = destinationNav.columns;
    const int32_t dr = destinationNav.rows;
    // Decided before the mode is looked at, which is why an unknown mode still copies equal sizes.
    if (dc == sc && dr == sr) {
        return ResampleCopy(sourceNav, destinationNav);
    }
    // One shrinking side is enough: 100 x 100 onto 200 x 50 takes the reducing routines.
    const bool reducing = dc < sc || dr < sr;
    switch (mode) {
        case 0:
            return reducing ? ResampleNearestShrink(sourceNav, destinationNav)
                            : ResampleNearestGrow(sourceNav, destinationNav);
        case 1:
            return reducing ? ResampleBox(sourceNav, destinationNav)
                            : ResampleBilinear(sourceNav, destinationNav);
        default:
            return false;
    }
}

bool ResampleCopy(const CImNavigator& source, CImNavigator& destination) {
    // Equal sizes by contract; the smaller counts keep a stray call inside both.
    const int32_t columns = std::min(source.columns, destination.columns);
    const int32_t rows = std::min(source.rows, destination.rows);
    const size_t rowLength = static_cast<size_t>(columns) * sizeof(CImVector);
    for (int32_t i = 0; i < rows; ++i) {
        // Source and destination may be the same image, so a row can overlap itself, which memcpy
        // does not allow.
        std::memmove(destination.RowAt(i), source.RowAt(i), rowLength);
    }
    return true;
}
