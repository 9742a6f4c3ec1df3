#pragma once

#include <cstdint>

#include "imaging/creation.h"
#include "imaging/im_rect.h"
#include "imaging/im_vector.h"
#include "imaging/spool_grid.h"
#include "platform/platform.h"

// A grid of 32-bit pixels, rows top-down. Test `valid` after construction:
// without storage every pixel operation fails (returns false).
class CImage : public CSpoolGridT<CImVector> {
public:
    explicit CImage(const CSgCreationT<CImVector>& creation);
    ~CImage() override = default;

    bool Subscribe(CBaseObject* publisher) override;
    bool Unsubscribe(CBaseObject* publisher) override;
    bool Refresh() override;

    // Paints the bounds with one colour. Empty bounds: true, nothing written.
    bool Fill(CImVector colour);
    // Copies where the two images' global bounds overlap in the shared space.
    bool CopyFrom(const CImage& source);
    // Scales the source's bounds onto these bounds. Mode 0 nearest pixel,
    // 1 smoothing (box average reducing, bilinear enlarging); other modes
    // fail unless the sizes are equal, which copies.
    bool Resample(const CImage& source, int32_t mode);

    // Puts the bounds on the context at the global bounds (draw.cpp).
    bool Draw(plat::DrawContext context);
};
