#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "imaging/im_vector.h"

// Root of the creation parameters an image is built from.
class CSuCreation : public CBaseObject {
public:
    CSuCreation() = default;
};

// Grid geometry. Row bytes 0 stands for bytesPerPixel x width. The byte count
// is worked out in 64 bits; when it cannot be represented (negative sizes,
// row bytes shorter than a row, more than 32 bits of bytes) `fits` is false
// and totalBytes 0, and an image built from it gets no storage.
class CSgCreation : public CSuCreation {
public:
    CSgCreation(int32_t bytesPerPixel, int32_t width, int32_t height, int32_t rowBytes = 0);

    uint32_t totalBytes = 0;
    int32_t bytesPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    bool fits = false;

    // Row distance actually used (rowBytes, or bytesPerPixel x width when 0);
    // -1 when the geometry is unusable. `bytes` receives the storage size.
    int32_t ResolvedRowBytes(uint32_t* bytes) const;
};

template <typename T>
class CSgCreationT : public CSgCreation {
public:
    CSgCreationT(int32_t width, int32_t height, int32_t rowBytes = 0)
        : CSgCreation(static_cast<int32_t>(sizeof(T)), width, height, rowBytes) {}
};

// A 32-bit image of width x height pixels, contiguous rows.
class CImCreation : public CSgCreationT<CImVector> {
public:
    CImCreation(int32_t width, int32_t height) : CSgCreationT<CImVector>(width, height, 0) {}
};
