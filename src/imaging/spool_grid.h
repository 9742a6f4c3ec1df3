#pragma once

#include <cstdint>

#include "imaging/creation.h"
#include "imaging/im_rect.h"
#include "imaging/subscriber.h"

// A grid of pixels in one heap block with its geometry: extent, an active
// rectangle (bounds) in its own coordinates and an origin that places pixel
// (0, 0) in the coordinate space shared with other grids and the window.
class CSpoolGrid : public CSubscriber {
public:
    // Allocates the creation's bytes; when the geometry does not fit (see
    // CSgCreation) or malloc fails, `valid` is false and `data` null.
    explicit CSpoolGrid(const CSgCreation& creation);
    ~CSpoolGrid() override = default;

    bool Subscribe(CBaseObject* publisher) override;
    bool Unsubscribe(CBaseObject* publisher) override;
    bool Refresh() override;

    ImRect Extent() const { return ImRect{0, 0, height, width}; }
    ImRect Bounds() const { return bounds; }
    ImPoint Origin() const { return origin; }
    void SetOrigin(ImPoint point) { origin = point; }
    // Clamps rect to the extent and keeps it even when empty; true when the
    // result is non-empty.
    bool SetBounds(const ImRect& rect);
    // Bounds moved by the origin into the shared space.
    ImRect GlobalBounds() const;

    int32_t bytesPerPixel = 0;
    int32_t width = 0;
    int32_t rowBytes = 0;
    int32_t height = 0;
    ImPoint origin{};
    ImRect bounds{};
};

template <typename T>
class CSpoolGridT : public CSpoolGrid {
public:
    explicit CSpoolGridT(const CSgCreationT<T>& creation) : CSpoolGrid(creation) {}
};
