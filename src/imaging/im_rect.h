#pragma once

#include <cstdint>

// Rows top .. bottom - 1, columns left .. right - 1.
struct ImRect {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const ImRect& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
    bool operator!=(const ImRect& o) const { return !(*this == o); }
};

// h is added to columns, v to rows.
struct ImPoint {
    int32_t h = 0;
    int32_t v = 0;

    bool operator==(const ImPoint& o) const { return h == o.h && v == o.v; }
    bool operator!=(const ImPoint& o) const { return !(*this == o); }
};

ImRect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right);
ImRect RectFromPoint(ImPoint p);  // {p.v, p.h, p.v, p.h}
ImRect AddRects(const ImRect& a, const ImRect& b);  // field by field
bool IsNonEmpty(const ImRect& r);

// {max tops, max lefts, min bottoms, min rights}; may come out empty.
ImRect IntersectRects(const ImRect& a, const ImRect& b);
// r moved by -p (into the coordinates of something placed at p).
ImRect SubtractPoint(const ImRect& r, ImPoint p);
// r lies within outer (an empty r counts only when its corners do).
bool RectInside(const ImRect& r, const ImRect& outer);

// Keep the rectangle's size and centre it within `within`; each halving
// truncates toward zero on its own, so a larger rectangle starts before it.
void CentreHorizontally(ImRect& r, const ImRect& within);
void CentreVertically(ImRect& r, const ImRect& within);
// Top-left corner (h left, v top) of a width x height rectangle centred in
// `outer` by the two functions above.
ImPoint CentredPosition(const ImRect& outer, int32_t width, int32_t height);
