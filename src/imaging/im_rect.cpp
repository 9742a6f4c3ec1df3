/*
 * Plain arithmetic on half-open rectangles, used to clip, to move between coordinate spaces and to
 * centre.
 */
#include "imaging/im_rect.h"

#include <algorithm>

ImRect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return ImRect{top, left, bottom, right};
}

// With p in both corners, AddRects of this result moves a rectangle by p: {1, 2, 3, 4} with v 20
// and h 10 becomes {21, 12, 23, 14}.
ImRect RectFromPoint(ImPoint p) {
    return ImRect{p.v, p.h, p.v, p.h};
}

ImRect AddRects(const ImRect& a, const ImRect& b) {
    return ImRect{a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

bool IsNonEmpty(const ImRect& r) {
    return r.top < r.bottom && r.left < r.right;
}

// Disjoint inputs come out inverted: {0, 0, 2, 2} and {5, 5, 8, 8} give {5, 5, 2, 2}, which
// IsNonEmpty rejects.
ImRect IntersectRects(const ImRect& a, const ImRect& b) {
    return ImRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                  std::min(a.right, b.right)};
}

ImRect SubtractPoint(const ImRect& r, ImPoint p) {
    return ImRect{r.top - p.v, r.left - p.h, r.bottom - p.v, r.right - p.h};
}

bool RectInside(const ImRect& r, const ImRect& outer) {
    return r.top >= outer.top && r.left >= outer.left && r.bottom <= outer.bottom &&
           r.right <= outer.right;
}

void CentreHorizontally(ImRect& r, const ImRect& within) {
    // Taken before left is overwritten. Centring 5 columns in 0 .. 10 gives 5 - 2 = 3, so 3 .. 8.
    const int32_t w = r.right - r.left;
    r.left = within.left + (within.right - within.left) / 2 - w / 2;
    r.right = r.left + w;
}

void CentreVertically(ImRect& r, const ImRect& within) {
    const int32_t h = r.bottom - r.top;
    r.top = within.top + (within.bottom - within.top) / 2 - h / 2;
    r.bottom = r.top + h;
}

ImPoint CentredPosition(const ImRect& outer, int32_t width, int32_t height) {
    ImRect inner{0, 0, height, width};
    CentreVertically(inner, outer);
    CentreHorizontally(inner, outer);
    return ImPoint{inner.left, inner.top};
}
