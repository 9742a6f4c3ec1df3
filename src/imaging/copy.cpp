/*
 * Copies the pixels two images share once both are placed in global coordinates, leaving the rest
 * of the destination alone. Matching layouts go as one block, others row by row.
 */
#include <cstring>

#include "imaging/image.h"
#include "imaging/navigator.h"

bool CImage::CopyFrom(const CImage& source) {
    const ImRect destinationGlobal = GlobalBounds();
    const ImRect sourceGlobal = source.GlobalBounds();
    const ImRect overlap = IntersectRects(destinationGlobal, sourceGlobal);
    // Images that do not meet count as success, before validity is looked at.
    if (!IsNonEmpty(overlap)) {
        return true;
    }
    if (&source == this) {
        // Same pixels at the same place: nothing moves.
        return valid;
    }
    // With unequal row distances a single block copy would misplace the rows after the first.
    if (bounds == Extent() && source.bounds == source.Extent() &&
        destinationGlobal == sourceGlobal && rowBytes == source.rowBytes) {
        if (!valid || !source.valid) {
            return false;
        }
        CMemBlock::CopyFrom(source);
        return true;
    }
    // The overlap is global, so each image subtracts its own origin to find it in its own pixels.
    CImNavigator destinationNav(this, SubtractPoint(overlap, origin));
    CImNavigator sourceNav(&source, SubtractPoint(overlap, source.origin));
    if (!destinationNav.IsUsable() || !sourceNav.IsUsable()) {
        return false;
    }
    const size_t rowLength = static_cast<size_t>(destinationNav.columns) * sizeof(CImVector);
    for (int32_t i = 0; i < destinationNav.rows; ++i) {
        std::memmove(destinationNav.RowAt(i), sourceNav.RowAt(i), rowLength);
    }
    return true;
}
