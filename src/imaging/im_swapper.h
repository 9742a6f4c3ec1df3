#pragma once

#include "foundation/base_object.h"
#include "imaging/im_rect.h"

class CImage;
class CImNavigator;

// Flips the rows of a rectangle of an image (its bounds when none is given)
// for the swapper's life: top row with bottom row, and so on; the destructor
// flips them back.
class CImSwapper : public CBaseObject {
public:
    explicit CImSwapper(CImage* image, const ImRect* rect = nullptr);
    ~CImSwapper() override;

    CImSwapper(const CImSwapper&) = delete;
    CImSwapper& operator=(const CImSwapper&) = delete;

private:
    CImNavigator* navigator = nullptr;
};
