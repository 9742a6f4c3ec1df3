#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "imaging/im_rect.h"
#include "imaging/im_vector.h"

class CImage;

// Resolves an image rectangle once into its top-left pixel, a row distance
// and column and row counts; every pixel loop runs over those. Row i starts
// at firstPixel + i x rowBytes, its columns pixels are consecutive words.
class CNavigator : public CBaseObject {
public:
    CNavigator() = default;
    ~CNavigator() override = default;

    // Bound to an image whose storage is valid; test before any pixel access.
    bool IsUsable() const;

    uint8_t* RowAt(int32_t i) const { return firstPixel + static_cast<intptr_t>(i) * rowBytes; }
    CImVector* PixelRow(int32_t i) const { return reinterpret_cast<CImVector*>(RowAt(i)); }

    CImage* image = nullptr;
    uint8_t* firstPixel = nullptr;
    int32_t bytesPerPixel = 0;
    int32_t imageWidth = 0;
    int32_t rowBytes = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    bool valid = false;
};

class CSgNavigator : public CNavigator {
public:
    ~CSgNavigator() override = default;
};

template <typename T>
class CSgNavigatorT : public CSgNavigator {
public:
    ~CSgNavigatorT() override = default;
};

// Without a rect the image's current bounds are navigated. The navigator does
// not clip: a non-empty rect reaching outside the extent leaves it unusable,
// and an empty rect gives 0 columns and 0 rows (usable, no pixels). Writing
// through a navigator made over a const image is the caller's promise.
class CImNavigator : public CSgNavigatorT<CImVector> {
public:
    explicit CImNavigator(const CImage* image);
    CImNavigator(const CImage* image, const ImRect& rect);
    ~CImNavigator() override = default;

private:
    void Bind(const CImage* image, const ImRect& rect);
};
