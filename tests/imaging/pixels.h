#pragma once

// Small helpers the imaging tests share: read and write single pixels and
// build images from a function of (row, column).

#include <cstdint>
#include <memory>

#include "imaging/image.h"

namespace imtest {

inline CImVector Get(const CImage& image, int32_t row, int32_t column) {
    return reinterpret_cast<const CImVector*>(image.data + static_cast<intptr_t>(row) * image.rowBytes)[column];
}

inline void Set(CImage& image, int32_t row, int32_t column, CImVector value) {
    reinterpret_cast<CImVector*>(image.data + static_cast<intptr_t>(row) * image.rowBytes)[column] = value;
}

template <typename F>
void Paint(CImage& image, F f) {
    for (int32_t r = 0; r < image.height; ++r) {
        for (int32_t c = 0; c < image.width; ++c) {
            Set(image, r, c, f(r, c));
        }
    }
}

// A valid image with every pixel set from f(row, column).
template <typename F>
std::unique_ptr<CImage> Make(int32_t width, int32_t height, F f) {
    auto image = std::make_unique<CImage>(CImCreation(width, height));
    if (image->valid) {
        Paint(*image, f);
    }
    return image;
}

inline std::unique_ptr<CImage> Solid(int32_t width, int32_t height, CImVector value) {
    return Make(width, height, [value](int32_t, int32_t) { return value; });
}

// Every pixel unique: row in the upper half, column in the lower.
inline CImVector Index(int32_t r, int32_t c) {
    return static_cast<CImVector>(r) << 16 | static_cast<CImVector>(c);
}

inline bool AllEqual(const CImage& image, const ImRect& rect, CImVector value) {
    for (int32_t r = rect.top; r < rect.bottom; ++r) {
        for (int32_t c = rect.left; c < rect.right; ++c) {
            if (Get(image, r, c) != value) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace imtest
