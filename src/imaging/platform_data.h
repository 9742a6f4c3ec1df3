#pragma once

#include <cstdint>

#include "foundation/base_object.h"

class CImage;

// The device-independent bitmap header of a 32-bit image (the layout of the
// desktop's BITMAPINFOHEADER; a negative height means rows top-down).
struct ImBitmapHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 32;
    uint32_t compression = 0;  // uncompressed RGB
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

// Carries a release hook that has nothing to release in this system.
class CHolder : public CBaseObject {
public:
    ~CHolder() override = default;
    virtual void Release() {}
};

// What one draw needs to hand an image to the window system; made on the
// stack for the draw. `valid` once the header describes a usable image.
class CImPlatformData : public CBaseObject {
public:
    explicit CImPlatformData(CImage* image);
    ~CImPlatformData() override = default;

    CHolder holder;
    ImBitmapHeader header;
    CImage* image = nullptr;  // not owned
    bool valid = false;
};
