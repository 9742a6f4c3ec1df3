#pragma once

#include "foundation/base_object.h"
#include "imaging/im_rect.h"

class CImage;

// Saves an image's origin and bounds, sets a new origin (and the bounds to
// the extent when asked), and puts both back when it goes out of scope.
class CSgStSaver : public CBaseObject {
public:
    CSgStSaver(CImage* image, ImPoint newOrigin, bool resetBounds);
    ~CSgStSaver() override;

    CSgStSaver(const CSgStSaver&) = delete;
    CSgStSaver& operator=(const CSgStSaver&) = delete;

    CImage* image = nullptr;
    ImPoint savedOrigin{};
    ImRect savedBounds{};
};

class CImStSaver : public CSgStSaver {
public:
    CImStSaver(CImage* image, ImPoint newOrigin, bool resetBounds)
        : CSgStSaver(image, newOrigin, resetBounds) {}
};
