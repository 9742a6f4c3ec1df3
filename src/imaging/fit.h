#pragma once

#include <cstdint>

#include "foundation/result_codes.h"
#include "imaging/im_rect.h"
#include "imaging/im_vector.h"

class CImage;

struct ImSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Halves go away from zero; out-of-range values saturate, NaN gives 0.
int32_t RoundToInt(float x);

// Reads size as the area and overwrites it with the largest size of the
// source's shape that fits: one side equals the area's. Both sides are at
// least 2. A source with no width or no height keeps the area (still at
// least 2 a side).
void FitSize(ImSize& size, uint32_t sourceWidth, uint32_t sourceHeight);

// The rectangle FitAndCopy scales a sourceWidth x sourceHeight picture onto
// within `area`: FitSize of the area's size, centred in it. It may reach
// outside the area by a pixel where FitSize raised a side to 2.
ImRect FittedRect(const ImRect& area, int32_t sourceWidth, int32_t sourceHeight);

// Fits the source's bounds into the destination's bounds, centred, scaled by
// Resample(mode); the destination's bounds are left at the fitted rectangle.
// Images of equal extents are copied at their origins instead. resOK, or
// resNoMemory when the resample fails.
ResultCode FitAndCopy(CImage& destination, const CImage& source, bool fillBorders,
                      CImVector colour, int32_t mode);

// Paints the four bands between the image's bounds and its extent; the
// origin and bounds are unchanged afterwards.
void FillBorders(CImage& image, CImVector colour);
